#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sim/SimBot.h"

namespace eng {
class Engine;
class INetworkReachability;
struct ServiceSettings;
}  // namespace eng
class SimTrace;

struct SimOptions {
    int level = -1;  // --level N: play the level of index N once; -1 when not given
    int levels = 1;  // --levels N: levels in a row from the record's current level
    uint32_t seed = 1;
    std::string saveDir;    // empty: the preference store stays in memory
    std::string dataDir;    // empty: the data folder already set
    std::string traceFile;  // empty: no trace
    // Longest a level may take, in simulated seconds, before it counts as stuck.
    double maxLevelSeconds = 900.0;
    // --full-cycle: start at the start-up scene and go round through the real screens; the win
    // screen is claimed (--claim) or declined, a lost level retried unless --stop-on-loss.
    bool fullCycle = false;
    bool claimOnWin = false;
    bool stopOnLoss = false;
    // --map FILE: the level is played on this map file instead of its own (measurements).
    std::string mapFile;
    // --hold-score N: after every frame the ball's score is topped back up to N when it fell
    // below, so a run on a crowded measurement map lasts the whole road. 0: the game's own rules.
    int holdScore = 0;
    // --presentation: also run the frame hooks that only pose what is drawn (spinning models,
    // rolling balls, the running figure, labels, tints). Nothing is drawn headless, so by
    // default they wait; the game's outcome does not depend on them.
    bool presentation = false;
    // --spend (full cycle only): the bot spends as a saving player does, through the screens.
    bool spend = false;
    // Called once the engine exists, before anything is loaded: puts in outside services the
    // defaults lack (the simulator's command gives the house adverts a viewer who watches).
    std::function<void(eng::Engine&)> installServices;
    // The process ends as soon as the run does (the simulator's command sets it): the engine and
    // its objects are left for the system to take back instead of being taken down one by one.
    // The record is saved at the quit and the trace closed before. Builds with a sanitizer take
    // everything down anyway, so their leak checks still see every object.
    bool leaveAtExit = false;
};

// What one played level came to, printed as one JSON line.
struct LevelSummary {
    int level = 0;  // the record's level index when it started
    int map = 0;    // the map number it was played on
    std::string mapName;
    std::string result;  // "win", "lose" or "timeout"
    int scoreEndOfRoad = 0;
    // Knock-backs (an obstacle or a larger enemy ball) and bumper slow-downs met on the road.
    int hurts = 0;
    int64_t frames = 0;
    double simulatedSeconds = 0.0;
    double realSeconds = 0.0;
    // The bonus stage after a won road: blocks as the field pays them (a tall one counts 3, the
    // arrival's six not included), the level's money and the record's best distance after it.
    int blocksBroken = 0;
    int moneyEarned = 0;
    float bestDist = 0.0f;

    std::string ToJson() const;
};

// What the bonus stage after a won road pays, read off the level frame by frame; both the
// simulator's modes count it this way, so their summaries agree.
class BonusTally {
public:
    // After a frame of the bonus stage, while its level is loaded and before the end screen.
    void Observe();
    // Fills the summary's blocks, money and best distance (left as they are if nothing was seen).
    void Fill(LevelSummary& summary) const;
    bool Seen() const { return seen; }
    // The field's count is back to 0: the ball landed on the stand and the money was paid.
    bool Paid() const { return seen && lastCount == 0; }

private:
    bool seen = false;
    int maxCount = 0;   // the highest count of broken blocks seen
    int lastCount = 0;  // the count at the last frame; cleared once the money is paid
    int earned = 0;
    int worth = 0;  // what one counted block pays
    bool farEnd = false;
    float bestDist = 0.0f;
};

// Plays the game scene headless at a fixed 60 steps a second: builds the engine with in-memory
// or file-backed saves and null outside services, loads the game scene, starts the run of a
// level and steers it with the bot through synthetic pointer events.
class Simulator {
public:
    static constexpr int kStepsPerSecond = 60;
    static constexpr float kStep = 1.0f / kStepsPerSecond;

    explicit Simulator(SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Creates the engine, its services and the configuration. False with a message on failure.
    bool Start(std::string& error);
    eng::Engine& GetEngine() { return *engine; }

    // Before the game scene is first built: stores the record at level `index` and its map, as
    // a player whose progress stands there has it, so that the scene builds that level's map
    // only. `levelBefore` and `mapBefore` take what the record held. False, with nothing stored,
    // when the level list has no such map or when the stored record is not one the game would
    // use as it stands (the scene then reads, repairs or replaces it itself, keeping the text).
    bool StoreRecordAt(int index, int& levelBefore, int& mapBefore);
    // Loads the game scene (if it is not up yet) and waits for its home state.
    bool EnterGameScene(std::string& error);
    // Plays the current level of the record to its end and returns its summary. Leaves the
    // scene as the run left it.
    LevelSummary PlayLevel();
    // After a won road: plays the bonus stage out and notes its blocks, money and best distance.
    void PlayBonusStage(LevelSummary& summary);
    // Advances the record as the end screens would (a win moves to the next level and picks its
    // map; a loss keeps it) and reloads the scene, which saves.
    void NextLevel(const LevelSummary& played);
    // The app quits: every component hears it and the record is saved.
    void Quit();

    // One engine frame, with the bot's drag queued first.
    void Step();
    int64_t Frames() const { return frames; }
    SimBot& Bot() { return bot; }

private:
    void EnsureHomeState();

    SimOptions options;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<SimTrace> trace;
    SimBot bot;
    int64_t frames = 0;
};

// What the simulator's command adds to a replay: the house adverts, which live in the desktop
// binding. `install` puts them in the engine with the recorded viewer and reachability and
// returns what the viewer's recorded actions ("close", "click") call.
struct ReplayAdverts {
    std::function<std::function<void(const std::string&)>(
        eng::Engine&, const eng::ServiceSettings&, const std::string& viewer,
        std::shared_ptr<eng::INetworkReachability> reachability)>
        install;
};
// --replay FILE: plays a recording (made by the window program) headless: its frame times,
// input and outside answers, with no bot and no network. The record is saved into
// options.saveDir, which must be new; prints one JSON line. Simulator_Replay.cpp.
int RunReplay(const SimOptions& options, const std::string& file, const ReplayAdverts& adverts,
              std::ostream& out, std::ostream& err);

// The whole command: parses nothing, runs what the options say, prints one JSON line per level to
// `out` and problems to `err`. Returns the process exit code.
int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);
// The full-cycle mode: each level's line adds money_before, money_after and screens (the ids of
// the screens opened, in order); with spend also upgrades_bought (so far), characters_owned and
// balls_owned. Simulator_Cycle.cpp.
int RunFullCycle(const SimOptions& options, std::ostream& out, std::ostream& err);
