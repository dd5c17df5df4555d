// Closing the game while the remote settings server and the collector hang: the process must be
// gone promptly, not after the transfers' timeouts. Runs the real game binary against a loopback
// listener that accepts connections and never answers (a TLS handshake that never completes).

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackListener.h"
#include "TempFolder.h"

#ifdef SUMBALL_GAME_BINARY

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Accepts every connection on 127.0.0.1 and holds it open without a byte in reply.
class StalledListener {
public:
    StalledListener() {
        fd = ListenOnLoopback(16, port);
        thread = std::thread([this] {
            while (!stopping) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                const int client = accept(fd, nullptr, nullptr);
                if (client < 0) continue;
                std::lock_guard<std::mutex> lock(mutex);
                held.push_back(client);
            }
        });
    }
    ~StalledListener() {
        stopping = true;
        thread.join();
        for (int c : held) close(c);
        close(fd);
    }
    int Accepted() {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(held.size());
    }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    int fd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<int> held;
    std::thread thread;
};

TEST(QuitWhileStalled, TheGameIsGoneWithinASecondOfClosingWhateverTheNetworkDoes) {
    TempFolder save;
    StalledListener remote, collector;
    std::ofstream(save.path / "services.json")
        << R"({"addresses": {"remoteConfig": ")" << remote.Url("/remote.json")
        << R"(", "collector": ")" << collector.Url("/collect")
        << R"(", "geolocation": "https://127.0.0.1:1/country"}})";  // refused at once
    // The player agreed to share data on an earlier run, so records go to the collector.
    std::ofstream(save.path / "prefs.json") << R"({"CDPR/CCPA": 1})";
    const std::string shot = (save.path / "shot.png").string();
    const std::string saveDir = save.path.string();
    // Long enough (in game time: frames of 1/60 s) for the start-up fetch and, once the consent
    // check has passed, the first upload to be under way when it closes; a small window keeps
    // the frames cheap.
    std::vector<std::string> args = {
        SUMBALL_GAME_BINARY, "--save-dir", saveDir,  "--screenshot", shot,
        "--frames",          "480",        "--size", "90x160"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ASSERT_EQ(spawned, 0) << "cannot start " << argv[0];

    // The screenshot is written on the last frame, as the window closes; the process must end
    // soon after. (Its standard output is a pipe, so what it prints arrives only at its exit.)
    Clock::time_point closed{};
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(120);
    std::string printed;
    char buffer[4096];
    const auto drain = [&] {  // never let a full pipe hold the game up
        pollfd p{out[0], POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            printed.append(buffer, static_cast<size_t>(n));
        }
    };
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        drain();
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the game did not end";
        }
        std::error_code ec;
        if (closed == Clock::time_point{} && std::filesystem::exists(shot, ec))
            closed = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Clock::time_point gone = Clock::now();
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (printed.find("Wrote ") == std::string::npos || closed == Clock::time_point{})
        GTEST_SKIP() << "the game could not open a window here: " << printed;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(remote.Accepted(), 1) << "the remote settings fetch should be hanging";
    EXPECT_GE(collector.Accepted(), 1) << "the upload should be hanging";
    const double seconds = std::chrono::duration<double>(gone - closed).count();
    RecordProperty("quit_seconds", std::to_string(seconds));
    std::printf("the game was gone %.3f s after its window closed\n", seconds);
    // A clean quit takes about a tenth of a second. Without the cancel, the hanging transfers
    // hold it for what is left of their 10 s limits (over 4 s with these frames); two seconds of
    // room were seen to be too tight on a machine busy with other builds.
    EXPECT_LT(seconds, 3.0) << "closing took " << seconds << " s";
}

}  // namespace

#endif  // SUMBALL_GAME_BINARY
