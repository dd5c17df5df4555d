// sumball-maps prove: the simulator's bot plays every map under a few seeds, one process per
// run, as many at once as the machine has cores, and the table says what each map came to.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "MapTools.h"
#include "frame/ConfigReader.h"
#include "frame/LevelStorageSO.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "sim/MapProver.h"
#include "track/MapDifficulty.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
// Has a bot play maps under seeds 1 to N and reports wins, means and lost runs as a table or JSON.
// ProveCommand gathers the file list, loads all the maps, makes one Run per map and seed, and
// hands the list to PlayAll, which fills in the results. With this switch set, each run gets a
// forked child that sends its JSON back through a pipe; otherwise the runs are played one after
// another in this process. Loading is finished before the first run, since the children work on
// maps already in memory.
#define SUMBALL_PROVE_FORKS 1
#endif

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Read failures come back in the same result type that LoadText returns, so a caller needs one
// check of Ok and one print of ErrorText for both.
MapLoadResult LoadMapFile(const std::string& path) {
    MapLoadResult failed;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        failed.errors.push_back({path, "$", "expected a readable file: " + ec.message()});
        return failed;
    }
    // Checked before anything is read, so an oversized file is never pulled into memory. Exactly
    // MAX_TEXT_BYTES still passes.
    if (size > MapLoader::MAX_TEXT_BYTES) {
        failed.errors.push_back(
            {path, "$",
             "expected a readable file: file too large (" + std::to_string(size) + " bytes)"});
        return failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failed.errors.push_back({path, "$", "expected a readable file: cannot open"});
        return failed;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return MapLoader::LoadText(text.str(), path);
}

// Points the process-wide data root at dataDir, then appends the listed maps as folder/name,
// relative to that root. On failure files is left as it was and errors gains a line per problem.
bool ShippedMapFiles(const std::string& dataDir, std::vector<std::string>& files,
                     std::string& errors) {
    eng::DataFiles::SetRoot(dataDir);
    ConfigReader reader(LevelStorageSO::kFile);
    std::string why;
    std::shared_ptr<LevelStorageSO> list;
    // An unreadable list and a malformed one both end up in reader.errors. list stays null when no
    // root could be parsed, hence the double check below.
    if (const auto text = eng::DataFiles::ReadText(LevelStorageSO::kFile, &why)) {
        if (auto root = reader.ParseRoot(*text, MapLoader::FORMAT))
            list = LevelStorageSO::Read(reader, *root);
    } else {
        reader.Fail("$", "expected a readable file: " + why);
    }
    for (const auto& e : reader.errors) errors += e.ToString() + "\n";
    if (!reader.Ok() || !list) return false;
    for (const auto& name : list->levelList)
        files.push_back(std::string(LevelStorageSO::kFolder) + "/" + name);
    return true;
}

namespace {

// Pairs a map, by its index in the maps vector, with a seed. PlayAll writes only result.
struct Run {
    size_t map = 0;
    uint32_t seed = 1;
    Json result;  // {"result", "score", "hurts", "road_seconds"} or {"result": "error", "error"}
};

// An errored run has no score, hurts or road_seconds, so a reader of this object must skip it, as
// the means in ProveCommand do, or use defaults.
Json PlayToJson(const std::shared_ptr<const MapData>& map, uint32_t seed) {
    std::string error;
    const LevelSummary s = PlayMapOnce(map, seed, error);
    if (s.result == "error") return {{"result", "error"}, {"error", error}};
    return {{"result", s.result},
            {"score", s.scoreEndOfRoad},
            {"hurts", s.hurts},
            {"road_seconds", s.simulatedSeconds}};
}

void Progress(size_t done, size_t total) {
#ifdef SUMBALL_PROVE_FORKS
    // The line is redrawn with a carriage return, which only works on a terminal, so redirected
    // stderr gets nothing.
    if (!isatty(STDERR_FILENO)) return;
#endif
    std::fprintf(stderr, "\rproving: %zu of %zu runs", done, total);
    if (done == total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

// Every run in a child process of its own: the game keeps process-wide state, and separate
// processes also play side by side.
void PlayAll(const std::vector<std::shared_ptr<const MapData>>& maps, std::vector<Run>& runs,
             int jobs) {
#ifdef SUMBALL_PROVE_FORKS
    // fd is the read end of the child's pipe, which the parent has to close; run is the index
    // where the result belongs.
    struct Child {
        pid_t pid;
        int fd;
        size_t run;
    };
    std::vector<Child> running;
    size_t next = 0, done = 0;
    // Blocks until a child exits and collects its result; false means waitpid had none to give.
    // The pipe is read only after the exit, so a result has to fit in the pipe's buffer: a child
    // stuck in write would never end.
    auto finishOne = [&]() {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid <= 0) return false;
        auto it = std::find_if(running.begin(), running.end(),
                               [pid](const Child& c) { return c.pid == pid; });
        if (it == running.end()) return true;
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(it->fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(it->fd);
        // With exceptions off, empty or cut-off text gives a discarded value, so a crashed child
        // becomes an error result instead of ending the whole proof. A child killed by signal 11
        // reads as "the run died with signal 11".
        Json parsed = Json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            const std::string how =
                WIFSIGNALED(status) ? "the run died with signal " + std::to_string(WTERMSIG(status))
                                    : "the run ended without a result";
            parsed = {{"result", "error"}, {"error", how}};
        }
        // Children finish in any order, and the stored index brings each result to its own run.
        // This has to come before the erase, which invalidates the iterator.
        runs[it->run].result = std::move(parsed);
        running.erase(it);
        Progress(++done, runs.size());
        return true;
    };
    // Starts children until jobs of them are running, then waits for one before starting another.
    // With 25 runs and 8 jobs, eight start at once and each finish lets the next one in; after the
    // last start the loop only collects.
    while (next < runs.size() || !running.empty()) {
        if (next < runs.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                runs[next++].result = {{"result", "error"}, {"error", "cannot make a pipe"}};
                continue;
            }
            // fork copies unflushed stdio buffers, so they are emptied first; otherwise pending
            // output could appear twice.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // The game's own chatter would mix into the table.
                const int null = open("/dev/null", O_WRONLY);
                if (null >= 0) {
                    dup2(null, STDOUT_FILENO);
                    dup2(null, STDERR_FILENO);
                }
                const Run& run = runs[next];
                const std::string text = PlayToJson(maps[run.map], run.seed).dump();
                size_t written = 0;
                // write may take only part of the text, so the loop carries on from where it
                // stopped. If it fails, the text stays short and the parent's parse turns it into
                // an error result.
                while (written < text.size()) {
                    const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
                    if (n <= 0) break;
                    written += static_cast<size_t>(n);
                }
                close(fds[1]);
                // Ends the child here, without the parent's exit handlers, static destructors or
                // the rest of this loop.
                _exit(0);
            }
            // The parent must drop its write end, or its read would never see the end of the text.
            // Doing so before the next fork also keeps later children from inheriting it.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                // After a failed fork the same run is tried again once another child has ended, as
                // next has not moved. With nothing running there is nothing to wait for, so the
                // run is recorded as an error.
                if (running.empty()) {
                    runs[next++].result = {{"result", "error"}, {"error", "cannot start a run"}};
                    continue;
                }
                finishOne();
                continue;
            }
            running.push_back({pid, fds[0], next++});
            continue;
        }
        if (!finishOne()) break;
    }
#else
    (void)jobs;
    // Without fork the runs share one process and go in list order, so jobs has no effect.
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].result = PlayToJson(maps[runs[i].map], runs[i].seed);
        Progress(i + 1, runs.size());
    }
#endif
}

// stol stops at the first character that can't belong to the number, and used catches what is
// left: "12abc" uses 2 of 5 characters and is refused. Text with no number, or one too large for
// long, throws and also gives false. The range is checked before narrowing to int, and out keeps
// its value on failure.
bool ParseCount(const std::string& text, int lo, int hi, int& out) {
    try {
        size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The data folder is the built-in default, then SUMBALL_DATA_DIR if that is set, then --data, with
// the later one winning.
int ProveCommand(const std::vector<std::string>& args, const app::Usage& usage) {
    std::string dataDir = SUMBALL_DEFAULT_DATA_DIR;
    if (const char* env = std::getenv("SUMBALL_DATA_DIR")) dataDir = env;
    int seeds = 5;
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1, while 16 cores
    // are held to 8. --jobs can go higher.
    int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    bool json = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--json") {
            json = true;
        } else if (a == "--seeds") {
            // hasValue is tested first, so ++i can't step past the end of args.
            if (!hasValue || !ParseCount(args[++i], 1, 1000, seeds))
                return usage.Fail("--seeds takes a whole number from 1 to 1000");
        } else if (a == "--jobs") {
            if (!hasValue || !ParseCount(args[++i], 1, 256, jobs))
                return usage.Fail("--jobs takes a whole number from 1 to 256");
        } else if (a == "--data") {
            if (!hasValue) return usage.Fail("--data takes a folder");
            dataDir = args[++i];
        } else if (app::LooksLikeOption(a)) {
            return usage.UnknownOption(a);
        } else {
            files.push_back(a);
        }
    }
    // The game's configuration comes from the data folder whatever maps are proved.
    eng::DataFiles::SetRoot(dataDir);
    if (files.empty()) {
        std::string errors;
        if (!ShippedMapFiles(dataDir, files, errors)) {
            std::cout << errors;
            return 1;
        }
        // Each run is a process of its own that reads its map by path.
        for (std::string& file : files) file = (fs::path(dataDir) / file).string();
    }
    std::vector<std::shared_ptr<const MapData>> maps;
    std::vector<MapDifficultyParts> rated;
    bool broken = false;
    // Carries on after a bad map, so one call reports the errors of all of them.
    for (const std::string& file : files) {
        MapLoadResult loaded = LoadMapFile(file);
        if (!loaded.Ok()) {
            std::cout << loaded.ErrorText();
            broken = true;
            continue;
        }
        // Has to be rated before the next line moves the map's contents away.
        rated.push_back(RateMapDifficulty(*loaded.map));
        maps.push_back(std::make_shared<const MapData>(std::move(*loaded.map)));
    }
    // Stopping here keeps files, maps and rated in step. A skipped map would shift the later
    // indexes, and the report reads all three with the same m.
    if (broken) return 1;

    eng::Log::SetConsoleDebugEnabled(false);
    std::vector<Run> runs;
    // Three maps at the default 5 seeds give 15 runs, grouped by map.
    for (size_t m = 0; m < maps.size(); ++m)
        for (int s = 1; s <= seeds; ++s) runs.push_back({m, static_cast<uint32_t>(s), {}});
    PlayAll(maps, runs, jobs);

    Json report = Json::array();
    int lostMaps = 0;
    for (size_t m = 0; m < maps.size(); ++m) {
        int wins = 0, played = 0;
        double score = 0, hurts = 0, seconds = 0;
        Json results = Json::array();
        for (const Run& run : runs) {
            if (run.map != m) continue;
            Json r = run.result;
            r["seed"] = run.seed;
            results.push_back(r);
            // An errored run is listed in results but stays out of the means.
            if (r.value("result", "") == "error") continue;
            ++played;
            wins += r.value("result", "") == "win" ? 1 : 0;
            score += r.value("score", 0);
            hurts += r.value("hurts", 0);
            seconds += r.value("road_seconds", 0.0);
        }
        // Means divide by the runs played, while wins are held against all seeds. With 5 seeds,
        // one error and 3 wins, the means are over 4, the table shows 3/5 and the map counts as
        // lost. The floor of 1 avoids dividing by zero when every run errored.
        const double n = std::max(played, 1);
        if (wins < seeds) ++lostMaps;
        report.push_back({{"file", fs::path(files[m]).filename().string()},
                          {"name", maps[m]->name},
                          {"runs", seeds},
                          {"wins", wins},
                          {"mean_score", score / n},
                          {"mean_hurts", hurts / n},
                          {"mean_road_seconds", seconds / n},
                          {"length", rated[m].length},
                          {"difficulty", rated[m].difficulty},
                          {"results", results}});
    }
    if (json) {
        std::cout << Json({{"seeds", seeds}, {"lost", lostMaps}, {"maps", report}}).dump(1) << "\n";
    } else {
        std::printf("%-28s %5s %10s %6s %9s %7s %10s\n", "map", "wins", "mean score", "hurts",
                    "road time", "length", "difficulty");
        for (const Json& r : report) {
            const std::string wins =
                std::to_string(r["wins"].get<int>()) + "/" + std::to_string(seeds);
            std::printf("%-28s %5s %10.1f %6.1f %7.1f s %7.0f %10.2f\n",
                        r["file"].get<std::string>().c_str(), wins.c_str(),
                        r["mean_score"].get<double>(), r["mean_hurts"].get<double>(),
                        r["mean_road_seconds"].get<double>(), r["length"].get<double>(),
                        r["difficulty"].get<double>());
        }
        // Each run that wasn't won is listed with its seed, which is what is needed to play it
        // again.
        for (const Json& r : report)
            for (const Json& one : r["results"])
                if (one.value("result", "") != "win")
                    std::printf("%s: seed %u: %s%s%s\n", r["file"].get<std::string>().c_str(),
                                one["seed"].get<uint32_t>(),
                                one.value("result", std::string()).c_str(),
                                one.contains("error") ? ": " : "",
                                one.value("error", std::string()).c_str());
        if (lostMaps > 0)
            std::printf("%d of %zu maps lost under some seed\n", lostMaps, report.size());
    }
    std::fflush(stdout);
    // One run that is lost or errors is enough for exit code 1, so a script can rely on the code
    // without reading the table.
    return lostMaps > 0 ? 1 : 0;
}
