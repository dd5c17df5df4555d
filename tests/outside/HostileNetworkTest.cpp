// The desktop game, offscreen and silent, against a loopback server that answers one of its
// outside addresses with a fault. Whatever the network does, the game reaches the home screen
// within its waits (2 s for the remote settings, 3 s for the geolocation), keeps what it holds
// without the network, loses no analytics record and quits within 1 s.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FaultServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Fault = FaultServer::Fault;

// What one run of the game showed.
struct GameRun {
    double homeSeconds = -1;          // from the start of the process to the home screen
    double quitSeconds = -1;          // from the quit request to the end of the process
    std::string remote;               // the remote settings as the game holds them at home
    std::vector<std::string> events;  // analytics events the game reported logging
    std::string output;
    int status = -1;
};

class Game {
public:
    Game() {
        std::string pattern = (fs::temp_directory_path() / "sumball-hostile-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        // Consent given: records may leave for the collector, and no panel covers the home
        // screen. The geolocation is still asked for.
        std::ofstream(folder / "prefs.json") << R"({"CDPR/CCPA": 1})";
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Points the outside addresses at these URLs (the others at a closed port).
    void Addresses(const std::string& remote, const std::string& collector,
                   const std::string& geolocation) {
        nlohmann::json settings = {
            {"addresses",
             {{"remoteConfig", remote}, {"collector", collector}, {"geolocation", geolocation}}}};
        std::ofstream(folder / "services.json") << settings.dump();
    }

    GameRun Play(double secondsAtHome) {
        GameRun run;
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return run;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {SUMBALL_GAME, "--save-dir", folder.string(),
                                         "--report",   "--size",     "270x480"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "SUMBALL_LOOPBACK_HTTP=1"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("SDL_", 0) != 0 && entry.rfind("SUMBALL_", 0) != 0 &&
                entry.rfind("DISPLAY=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        const auto started = Clock::now();
        const int err =
            posix_spawn(&pid, SUMBALL_GAME, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (err != 0) {
            ::close(out[0]);
            return run;
        }

        std::string pending;
        std::optional<Clock::time_point> quitAt;
        bool exited = false;
        const auto deadline = started + std::chrono::seconds(60);
        while (!exited && Clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(out[0], buffer, sizeof buffer);
                if (n > 0) pending.append(buffer, static_cast<size_t>(n));
                if (n == 0) p.revents = POLLHUP;
            }
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                run.output += line + "\n";
                if (line.rfind("home ", 0) == 0 && run.homeSeconds < 0)
                    run.homeSeconds = std::chrono::duration<double>(Clock::now() - started).count();
                else if (line.rfind("remote ", 0) == 0)
                    run.remote = line.substr(7);
                else if (line.rfind("event ", 0) == 0)
                    run.events.push_back(line.substr(6));
            }
            if (run.homeSeconds >= 0 && !quitAt &&
                Clock::now() - started >
                    std::chrono::duration<double>(run.homeSeconds + secondsAtHome)) {
                quitAt = Clock::now();
                ::kill(pid, SIGTERM);  // what closing the window does
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                run.status = status;
                if (quitAt)
                    run.quitSeconds = std::chrono::duration<double>(Clock::now() - *quitAt).count();
            }
        }
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(out[0]);
        return run;
    }

    // The analytics records still waiting on this computer (time and name of each event).
    std::set<std::string> KeptEvents() const {
        std::set<std::string> kept;
        std::ifstream in(folder / "analytics.jsonl");
        uint64_t confirmed = 0;
        std::ifstream(folder.string() + "/analytics.jsonl.sent") >> confirmed;
        in.seekg(static_cast<std::streamoff>(confirmed));
        std::string line;
        while (std::getline(in, line)) {
            const auto record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_object() && record.value("kind", "") == "event")
                kept.insert(record.value("time", "") + " " + record.value("name", ""));
        }
        return kept;
    }

    int StoredInt(const std::string& key) const {
        std::ifstream in(folder / "prefs.json");
        const auto prefs = nlohmann::json::parse(in, nullptr, false);
        return prefs.is_object() && prefs.contains(key) && prefs[key].is_number_integer()
                   ? prefs[key].get<int>()
                   : -1;
    }

    fs::path folder;
};

// The events a collector received in full, whatever it answered.
std::set<std::string> ReceivedEvents(const FaultServer& server) {
    std::set<std::string> received;
    for (const std::string& body : server.Bodies()) {
        const auto batch = nlohmann::json::parse(body, nullptr, false);
        if (!batch.is_object() || !batch.contains("records") || !batch["records"].is_array())
            continue;
        for (const auto& record : batch["records"])
            if (record.is_object() && record.value("kind", "") == "event")
                received.insert(record.value("time", "") + " " + record.value("name", ""));
    }
    return received;
}

// An address nothing listens on: the game's answer-less defaults.
std::string ClosedUrl() {
    return "http://127.0.0.1:9/closed";
}

struct Baseline {
    std::string remote;
    int california = -1;
    double homeSeconds = 0;
};

const Baseline& Defaults() {
    static const Baseline baseline = [] {
        Game game;
        game.Addresses(ClosedUrl(), ClosedUrl(), ClosedUrl());
        const GameRun run = game.Play(0.5);
        return Baseline{run.remote, game.StoredInt("IsCalifornia"), run.homeSeconds};
    }();
    return baseline;
}

enum class Address { RemoteSettings, Collector, Geolocation };

struct Case {
    Address address;
    Fault fault;
    const char* name;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* addresses[] = {"Remote", "Collector", "Geolocation"};
    return std::string(addresses[static_cast<int>(info.param.address)]) + info.param.name;
}

class HostileNetwork : public ::testing::TestWithParam<Case> {};

TEST_P(HostileNetwork, HomeInTimeDefaultsKeptNoRecordLostQuickQuit) {
    const Case& c = GetParam();
    const Baseline& defaults = Defaults();
    ASSERT_GT(defaults.homeSeconds, 0) << "the game did not reach home without a network";
    ASSERT_FALSE(defaults.remote.empty());

    FaultServer server(c.fault);
    Game game;
    game.Addresses(c.address == Address::RemoteSettings ? server.Url("/remote") : ClosedUrl(),
                   c.address == Address::Collector ? server.Url("/collect") : ClosedUrl(),
                   c.address == Address::Geolocation ? server.Url("/country") : ClosedUrl());
    // At home long enough for the first upload to meet the fault, or for the geolocation's
    // wait to run out.
    const GameRun run = game.Play(c.address == Address::Geolocation ? 4.0 : 1.5);
    SCOPED_TRACE(run.output);
    ASSERT_GT(run.homeSeconds, 0) << "never reached the home screen";
    const double bound = c.address == Address::Geolocation ? 3.0 : 2.0;
    // Measured from the start of the process, so the start-up itself (window, loading screen)
    // counts too: the fault may add no more than the game's wait for that address.
    EXPECT_LE(run.homeSeconds, defaults.homeSeconds + bound);
    // A valid answer replaces every remote setting, a missing or unreadable member with the
    // service's own default: only the answers that fail keep the game's local values.
    if (c.address == Address::RemoteSettings && c.fault == Fault::WrongTypes)
        EXPECT_NE(run.remote.find("Is_One_Shot_Obstacle=1"), std::string::npos);
    else
        EXPECT_EQ(run.remote, defaults.remote);
    EXPECT_EQ(game.StoredInt("IsCalifornia"), defaults.california);
    ASSERT_GE(run.quitSeconds, 0) << "did not quit";
    EXPECT_LE(run.quitSeconds, 1.0);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;

    // Every event the game logged is still on this computer or reached the collector whole:
    // per event name, at least as many distinct records (time and name) as were logged.
    std::set<std::string> safe = game.KeptEvents();
    for (const auto& e : ReceivedEvents(server)) safe.insert(e);
    std::map<std::string, int> logged, kept;
    for (const auto& name : run.events) ++logged[name];
    for (const auto& e : safe) ++kept[e.substr(e.find(' ') + 1)];
    EXPECT_FALSE(logged.empty());
    for (const auto& [name, count] : logged) EXPECT_GE(kept[name], count) << "lost: " << name;

    std::printf("[ times    ] %s: home %.2f s (%.2f s without a network), quit %.2f s\n",
                CaseName({c, 0}).c_str(), run.homeSeconds, defaults.homeSeconds, run.quitSeconds);
}

std::vector<Case> Cases() {
    const std::pair<Fault, const char*> faults[] = {
        {Fault::NoAnswer, "NoAnswer"},
        {Fault::StallAfterHeaders, "StallAfterHeaders"},
        {Fault::ResetMidBody, "ResetMidBody"},
        {Fault::OneBytePerSecond, "OneBytePerSecond"},
        {Fault::RedirectToHttp, "RedirectToHttp"},
        {Fault::RedirectToFile, "RedirectToFile"},
        {Fault::HugeBody, "HugeBody"},
        {Fault::InvalidJson, "InvalidJson"},
        {Fault::DeepJson, "DeepJson"},
        {Fault::WrongTypes, "WrongTypes"},
    };
    std::vector<Case> cases;
    for (Address a : {Address::RemoteSettings, Address::Collector, Address::Geolocation})
        for (const auto& [fault, name] : faults) cases.push_back({a, fault, name});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileNetwork, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
