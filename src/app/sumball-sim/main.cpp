// sumball-sim: plays levels of the game headless with a bot and prints one JSON line per level.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/Usage.h"
#include "platform/api/ServiceSettings.h"
#include "platform/core/Engine.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/desktop/HouseAppOpenAdService.h"
#include "platform/null/NullNetworkReachability.h"
#include "sim/Simulator.h"

namespace {

const app::Usage usage(
    "sumball-sim",
    "usage: sumball-sim [--level N | --levels N] [--seed S] [--save-dir DIR]\n"
    "                   [--data DIR] [--trace FILE]\n"
    "                   [--full-cycle [--claim] [--spend] [--stop-on-loss]]\n"
    "                   [--presentation]\n"
    "       sumball-sim --replay FILE --save-dir NEW_DIR [--data DIR]\n"
    "       measurements: [--map FILE] [--hold-score N] [--max-seconds S]\n"
    "Plays levels headless with a bot and prints one JSON summary line per level.\n");

int Usage(const std::string& problem) {
    return usage.Fail(problem);
}

// Succeeds just when the whole text is a number from min to max; out is untouched otherwise. end
// == text catches empty text and text without digits, and *end catches a tail such as the "x" in
// "12x". An overflowing number comes back from strtol as the largest or smallest long, which the
// range test refuses as long as the limits lie inside those.
bool ParseInt(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// The house adverts, with a viewer who watches each one to the end: the spending player keeps a
// reached ball through its rewarded advert.
void InstallWatchedAdverts(eng::Engine& engine) {
    // One reachability object is both registered as the service and given to the adverts, so the
    // game and the adverts see the same network state.
    auto reach = std::make_shared<eng::NullNetworkReachability>();
    engine.Services().Set<eng::INetworkReachability>(reach);
    auto house = std::make_shared<eng::HouseAdMediation>(eng::HouseAdSettings{}, reach);
    house->SetViewerPolicy(eng::AdViewerPolicy::WatchToEnd);
    engine.Services().Set<eng::IAdMediation>(house);
}

// A replay's house adverts, as the window program makes them for a replay.
std::function<void(const std::string&)> InstallReplayAdverts(
    eng::Engine& engine, const eng::ServiceSettings& settings, const std::string& viewer,
    std::shared_ptr<eng::INetworkReachability> reach) {
    auto house = std::make_shared<eng::HouseAdMediation>(settings.houseAds, std::move(reach));
    // The policy starts as Interactive, and the viewer name from the recording is then looked up
    // to set it.
    eng::AdViewerPolicy policy = eng::AdViewerPolicy::Interactive;
    eng::AdViewerPolicyFromName(viewer, policy);
    house->SetViewerPolicy(policy);
    engine.Services().Set<eng::IAdMediation>(house);
    // The app-open adverts are built on the same house object, so the callback returned below acts
    // on the one object behind both services.
    engine.Services().Set<eng::IAppOpenAdService>(
        std::make_shared<eng::HouseAppOpenAdService>(house));
    // Holds its own share of the house adverts, so they stay alive as long as the callback does.
    // "close" closes the advert; every other action text counts as a click.
    return [house](const std::string& action) {
        if (action == "close")
            house->Close();
        else
            house->Click();
    };
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    options.dataDir = SUMBALL_DEFAULT_DATA_DIR;
    options.leaveAtExit = true;
    // An environment variable that is set but empty is ignored. Since the arguments are read
    // afterwards, --data and --save-dir override both variables.
    if (const char* env = std::getenv("SUMBALL_DATA_DIR"); env && *env) options.dataDir = env;
    if (const char* env = std::getenv("SUMBALL_SAVE_DIR"); env && *env) options.saveDir = env;
    // Separate flags are needed because the numbers alone cannot show whether an option was given:
    // "--level 0" is a valid request.
    bool levelGiven = false, levelsGiven = false;
    std::string replayFile;
    // Branches that end in continue skip the increment at the bottom of the loop, so --replay,
    // --save-dir and --data are not counted. "--replay F --seed 3" leaves 1 here and is refused.
    int otherOptions = 0;  // options that do not go with --replay
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        long n = 0;
        if (app::IsHelpOption(a)) {
            return usage.Help();
        } else if (a == "--replay") {
            if (!hasValue) return Usage("--replay needs a replay file");
            replayFile = argv[++i];
            continue;
        } else if (a == "--save-dir" || a == "--data") {
            if (!hasValue) return Usage(a + " needs a folder");
            (a == "--save-dir" ? options.saveDir : options.dataDir) = argv[++i];
            continue;
        } else if (a == "--level") {
            // hasValue is tested first, so argv is not read past its last argument; ++i also steps
            // over the value, keeping it from being taken as an option.
            if (!hasValue || !ParseInt(argv[++i], 0, 1000000, n))
                return Usage("--level needs a level index of 0 or more");
            options.level = static_cast<int>(n);
            levelGiven = true;
        } else if (a == "--levels") {
            if (!hasValue || !ParseInt(argv[++i], 0, 1000000, n))
                return Usage("--levels needs a count of 0 or more");
            options.levels = static_cast<int>(n);
            levelsGiven = true;
        } else if (a == "--seed") {
            if (!hasValue || !ParseInt(argv[++i], 0, 4294967295L, n))
                return Usage("--seed needs a number from 0 to 4294967295");
            options.seed = static_cast<uint32_t>(n);
        } else if (a == "--trace") {
            if (!hasValue) return Usage("--trace needs a file name");
            options.traceFile = argv[++i];
        } else if (a == "--map") {
            if (!hasValue) return Usage("--map needs a map file");
            options.mapFile = argv[++i];
        } else if (a == "--hold-score") {
            if (!hasValue || !ParseInt(argv[++i], 0, 1000000000, n))
                return Usage("--hold-score needs a score of 0 or more");
            options.holdScore = static_cast<int>(n);
        } else if (a == "--max-seconds") {
            if (!hasValue || !ParseInt(argv[++i], 1, 86400, n))
                return Usage("--max-seconds needs a number of seconds from 1 to 86400");
            options.maxLevelSeconds = static_cast<double>(n);
        } else if (a == "--presentation") {
            options.presentation = true;
        } else if (a == "--full-cycle") {
            options.fullCycle = true;
        } else if (a == "--claim") {
            options.claimOnWin = true;
        } else if (a == "--spend") {
            options.spend = true;
        } else if (a == "--stop-on-loss") {
            options.stopOnLoss = true;
        } else {
            // Bare words end up here too, since this program takes no positional arguments.
            return Usage("unknown option " + a);
        }
        ++otherOptions;
    }
    // Checked after the whole command line is read, so the options that clash with a replay are
    // caught on either side of --replay.
    if (!replayFile.empty()) {
        if (otherOptions > 0)
            return Usage(
                "--replay plays the recording alone: only --save-dir and --data go with it");
        // The function is passed rather than called, because the settings, the viewer name and the
        // reachability it needs are supplied by the replay run.
        return RunReplay(options, replayFile, ReplayAdverts{InstallReplayAdverts}, std::cout,
                         std::cerr);
    }
    // From here on, combinations that contradict each other are refused before anything is played,
    // so each run mode starts with options that agree.
    if (levelGiven && levelsGiven) return Usage("--level and --levels cannot be used together");
    if (!options.mapFile.empty() && (levelsGiven || options.fullCycle))
        return Usage("--map plays one level: use it with --level or alone");
    if (options.spend && !options.fullCycle)
        return Usage("--spend plays the screens: use it with --full-cycle");
    // Without --spend no installer is set here. The earlier check has already made sure that
    // --spend comes with --full-cycle, so the installer goes to the full-cycle run.
    if (options.spend) options.installServices = InstallWatchedAdverts;
    if (options.fullCycle) {
        // --level is refused because the save record decides the starting level of a full cycle;
        // --levels remains usable to say how many.
        if (levelGiven) return Usage("--full-cycle plays from the record's level: use --levels");
        return RunFullCycle(options, std::cout, std::cerr);
    }
    return RunSimulator(options, std::cout, std::cerr);
}
