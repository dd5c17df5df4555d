// Kills a running `sumball-sim --full-cycle` with SIGKILL at random moments, many times over, and
// after every kill checks what a player would see on the next start: the stored record loads,
// its level never goes back, nothing the simulator reported as played and saved is lost, and a
// restart continues from it.
//
//   save_kill_harness SIM KILLS [SEED]
//
// Exit status 0 when every check held; otherwise the first broken check is printed.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/DataConvert.h"
#include "platform/core/JsonFilePreferenceStore.h"
#include "platform/core/Log.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Played {
    int level = 0;  // the record's level when the level began
    bool won = false;
};

// The complete lines the simulator printed before it died; a line cut by the kill is skipped.
std::vector<Played> ReadLines(const fs::path& file) {
    std::vector<Played> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // no newline: cut by the kill
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_object() || !json.contains("level")) continue;
        out.push_back({json["level"].get<int>(), json.value("result", "") == "win"});
    }
    return out;
}

// What the next start of the game finds: nothing yet, or the record (level) it loads.
struct Stored {
    bool exists = false;
    std::optional<int> level;
    std::string problem;
    std::vector<std::string> warnings;
};

Stored ReadRecord(const fs::path& folder) {
    Stored out;
    const fs::path file = folder / "prefs.json";
    out.exists = fs::exists(file) || fs::exists(folder / "prefs.json.bak");
    eng::CaptureLogSink capture;
    eng::Log::SetSink(&capture);
    {
        auto store = std::make_shared<eng::JsonFilePreferenceStore>(file);
        DataConvert convert(store);
        DataConvert::ReadResult read = convert.Read();
        if (read.record) out.level = read.record->level;
        out.problem = read.problem;
    }
    eng::Log::SetSink(nullptr);
    for (const auto& line : capture.Lines()) out.warnings.push_back(line.text);
    return out;
}

pid_t Spawn(const std::string& sim, const fs::path& folder, const fs::path& output, unsigned seed) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string seedText = std::to_string(seed);
    const std::string folderText = folder.string();
    std::vector<std::string> args = {sim,          "--full-cycle", "--levels", "100000", "--claim",
                                     "--save-dir", folderText,     "--seed",   seedText};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, sim.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        std::cerr << "cannot start " << sim << ": " << std::strerror(err) << "\n";
        std::exit(2);
    }
    return pid;
}

int Fail(int round, const std::string& what) {
    std::cerr << "after kill " << round << ": " << what << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: save_kill_harness SIM KILLS [SEED]\n";
        return 2;
    }
    const std::string sim = argv[1];
    const int kills = std::atoi(argv[2]);
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u;
    std::mt19937 random(seed);

    const fs::path folder =
        fs::temp_directory_path() / ("sumball-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path output = folder / "sim-out.jsonl";
    const fs::path saves = folder / "save";

    // How long one start takes to its first saved level, measured on a first run that is let
    // finish its level: the kill moments spread over a few of those.
    const auto startedAt = std::chrono::steady_clock::now();
    pid_t pid = Spawn(sim, saves, output, seed);
    while (ReadLines(output).empty()) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::cerr << "the simulator stopped before playing a level (status " << status << ")\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto firstLevel = std::chrono::steady_clock::now() - startedAt;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const long spreadMs = std::max<long>(
        50, 3 * std::chrono::duration_cast<std::chrono::milliseconds>(firstLevel).count());

    int lastLevel = 0;
    bool everSaved = false;
    int restartsChecked = 0, killsMidLevel = 0;
    Stored stored = ReadRecord(saves);
    if (!stored.level) return Fail(0, "no record after a level was played: " + stored.problem);
    lastLevel = *stored.level;
    everSaved = true;

    for (int round = 1; round <= kills; ++round) {
        const int levelAtStart = lastLevel;
        pid = Spawn(sim, saves, output, seed + static_cast<unsigned>(round));
        const long delay = std::uniform_int_distribution<long>(0, spreadMs)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            return Fail(round, "the simulator ended on its own (status " + std::to_string(status) +
                                   ") instead of being killed");

        const std::vector<Played> played = ReadLines(output);
        stored = ReadRecord(saves);
        if (everSaved && !stored.level)
            return Fail(round, "the record no longer loads: " + stored.problem);
        if (!stored.problem.empty())
            return Fail(round, "the stored record was unreadable: " + stored.problem);
        for (const auto& w : stored.warnings)
            if (w.find("unreadable") != std::string::npos)
                return Fail(round, "loading found a damaged file: " + w);
        const int level = stored.level.value_or(0);
        if (level < lastLevel)
            return Fail(round, "the level went back from " + std::to_string(lastLevel) + " to " +
                                   std::to_string(level));
        if (!played.empty()) {
            // A restart continues from the record the kill left.
            if (played.front().level != levelAtStart)
                return Fail(round, "the restart began at level " +
                                       std::to_string(played.front().level) + ", the record held " +
                                       std::to_string(levelAtStart));
            ++restartsChecked;
            // The reload that saves comes before the line: a level reported won is stored.
            if (played.back().won && level < played.back().level + 1)
                return Fail(round, "level " + std::to_string(played.back().level) +
                                       " was reported won but the record holds " +
                                       std::to_string(level));
        } else {
            ++killsMidLevel;
        }
        lastLevel = level;
    }
    std::cout << kills << " kills: record loaded after every one; level " << lastLevel
              << " reached; " << restartsChecked << " restarts seen continuing, " << killsMidLevel
              << " kills before a level ended; kill moments spread over " << spreadMs << " ms\n";
    fs::remove_all(folder);
    return 0;
}
