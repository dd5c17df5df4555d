// The simulator's full-cycle mode: from the start-up scene with its loading screen, through the
// home screen's tap, the run with the bot, the end screen's buttons, the flash and the real
// reload with its save, level after level, the way a player goes round.

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/DataManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "screens/ScreenBot.h"
#include "screens/UIManager.h"
#include "sim/Simulator.h"
#include "track/LevelManager.h"
#include "track/MapLibrary.h"

namespace {

// Only quotes and backslashes get a backslash in front; the other characters are copied as they
// are. The result includes its own surrounding quotes, so callers add none.
std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads 0 while no DataManager exists, so a report can be written at any moment of a scene change.
int Money() {
    DataManager* data = DataManager::ins.Get();
    return data ? data->gameData.money : 0;
}

// Walks the whole ItemId range and counts the entries that are unlocked or equipped, since an
// equipped one is owned too. An id with no stored state falls back to Lock and is not counted: two
// unlocked and one equipped give 3.
int CharactersOwned() {
    DataManager* data = DataManager::ins.Get();
    if (data == nullptr) return 0;
    int n = 0;
    for (int i = 0; i < EnumCount<ItemId>(); ++i) {
        const ItemState s = data->gameData.itemState.Get(static_cast<ItemId>(i), ItemState::Lock);
        n += s == ItemState::Unlock || s == ItemState::Equiped;
    }
    return n;
}

// Same count over BallId, with HardLock as the fallback for an id that has no stored state.
int BallsOwned() {
    DataManager* data = DataManager::ins.Get();
    if (data == nullptr) return 0;
    int n = 0;
    for (int i = 0; i < EnumCount<BallId>(); ++i) {
        const BallState s =
            data->gameData.ballState.Get(static_cast<BallId>(i), BallState::HardLock);
        n += s == BallState::Unlock || s == BallState::Equiped;
    }
    return n;
}

}  // namespace

// Runs one loop pass per level: the sim is stepped frame by frame, the screen bot works the menus
// and the sim's own bot steers while the player is in the running state. Returns 1 when the start
// fails or a level times out, otherwise 0, even when levels were lost.
int RunFullCycle(const SimOptions& options, std::ostream& out, std::ostream& err) {
    eng::Log::SetConsoleDebugEnabled(false);
    Simulator sim(options);
    std::string error;
    if (!sim.Start(error)) {
        err << "sumball-sim: " << error << '\n';
        return 1;
    }
    // Only valid after Start has succeeded, because that call creates the engine this reference
    // points to.
    eng::Engine& engine = sim.GetEngine();
    engine.LoadScene(GameScene::kStartupIndex);
    ScreenBot screens(engine);
    screens.claim = options.claimOnWin;
    screens.spend = options.spend;
    // The limit is counted in frames, not wall-clock time: the default 900 seconds at 60 steps a
    // second gives 54000 frames.
    const int64_t cap = static_cast<int64_t>(options.maxLevelSeconds * Simulator::kStepsPerSecond);

    for (int played = 0; played < options.levels; ++played) {
        LevelSummary summary;
        // -1 means the run has not begun yet; the report then falls back to the money held at its
        // end.
        int moneyBefore = -1;
        bool steering = false;
        const int64_t firstFrame = sim.Frames();
        // Number of scene loads at the moment the outcome was seen; it is only compared once an
        // outcome exists.
        int64_t loadsAtEnd = -1;
        ScreenBot::Outcome outcome = ScreenBot::Outcome::None;
        BonusTally bonus;
        const auto realStart = std::chrono::steady_clock::now();
        while (sim.Frames() - firstFrame < cap) {
            // The frame comes first, so the screen bot and the checks below all look at the state
            // this frame left behind.
            sim.Step();
            screens.Update();
            PlayerCon* con = PlayerCon::ins.Get();
            const bool running = con != nullptr && con->IsInRunningState();
            // The bonus stage is counted up to its end screen, as the one-level mode stops there.
            if (outcome == ScreenBot::Outcome::None &&
                !(UIManager::ins && UIManager::ins->IsUICanvasOpened(UICanvasID::EndGame)))
                bonus.Observe();
            // The steering flag turns the running state into edges: this branch runs on the first
            // running frame and the next one on the first frame after it, not on every frame.
            if (running && !steering) {
                // The run has begun: the bot reads the level's map and puts its finger down.
                steering = true;
                DataManager* data = DataManager::ins.Get();
                summary.level = data ? data->gameData.level : 0;
                // Taken as the run begins, so anything spent on the home screen beforehand is
                // already off the amount.
                moneyBefore = Money();
                if (LevelManager* levels = LevelManager::ins.Get()) {
                    summary.map = levels->level;
                    if (levels->levelStorage &&
                        summary.map < static_cast<int>(levels->levelStorage->levelList.size()))
                        if (auto map = MapLibrary::Current().Get(
                                levels->levelStorage->levelList[summary.map])) {
                            summary.mapName = map->name;
                            // Plan has to come before Begin below, so the bot knows the road when
                            // it starts to steer. Without a map the bot still begins, and the
                            // summary's map name stays empty.
                            sim.Bot().Plan(*map);
                        }
                }
                sim.Bot().Begin(engine);
            } else if (!running && steering && con != nullptr) {
                // Read on the first frame out of the running state; if there is no ball then, the
                // score keeps its earlier value.
                if (const PlayerBalls* ball = con->playerBall.Get())
                    summary.scoreEndOfRoad = ball->Score();
                sim.Bot().End(engine);
                steering = false;
            }
            // The load count is noted in the same frame as the outcome, so only a later load can
            // end the level. With 3 loads noted, the loop waits for a fourth and for the home
            // screen to be open.
            if (const ScreenBot::Outcome o = screens.TakeOutcome(); o != ScreenBot::Outcome::None) {
                outcome = o;
                loadsAtEnd = engine.SceneLoadCount();
            }
            // Done once the reload after the end screen has brought the next home screen up.
            if (outcome != ScreenBot::Outcome::None && engine.SceneLoadCount() > loadsAtEnd &&
                UIManager::ins && UIManager::ins->IsUICanvasOpened(UICanvasID::Home))
                break;
        }
        // The result follows the outcome, not the way the loop ended: a win seen before the limit
        // stays a win even if the home screen did not come up in time.
        summary.result = outcome == ScreenBot::Outcome::Won    ? "win"
                         : outcome == ScreenBot::Outcome::Lost ? "lose"
                                                               : "timeout";
        summary.frames = sim.Frames() - firstFrame;
        // Simulated time comes from the frame count: 5400 frames are 90 seconds, however long the
        // machine took.
        summary.simulatedSeconds = static_cast<double>(summary.frames) / Simulator::kStepsPerSecond;
        summary.realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
        // After a loss or a timeout the blocks, money and best distance keep their zeros.
        if (outcome == ScreenBot::Outcome::Won) bonus.Fill(summary);
        std::string line = summary.ToJson();
        // Relies on ToJson ending in its closing brace with nothing after it; the brace is put
        // back with the screens list.
        line.pop_back();  // the closing brace: the cycle's own fields follow
        line += ",\"money_before\":" + std::to_string(moneyBefore < 0 ? Money() : moneyBefore);
        line += ",\"money_after\":" + std::to_string(Money());
        if (options.spend) {
            line += ",\"upgrades_bought\":" + std::to_string(screens.UpgradesBought());
            line += ",\"characters_owned\":" + std::to_string(CharactersOwned());
            line += ",\"balls_owned\":" + std::to_string(BallsOwned());
        }
        line += ",\"screens\":[";
        const std::vector<std::string> opened = screens.TakeScreens();
        // The comma goes before each entry except the first, so an empty list gives [] and two
        // entries give one comma.
        for (size_t i = 0; i < opened.size(); ++i) line += (i ? "," : "") + JsonText(opened[i]);
        line += "]}";
        out << line << '\n';
        // Makes each line readable as soon as its level ends, rather than when the whole run does.
        out.flush();
        // The line with "timeout" is already out at this point. The remaining levels are dropped,
        // and the return leaves before the Quit below.
        if (outcome == ScreenBot::Outcome::None) {
            err << "sumball-sim: level " << summary.level << " did not end within "
                << options.maxLevelSeconds << " s\n";
            return 1;
        }
        // Leaves the loop rather than the function, so the quit still happens and the exit code is
        // 0.
        if (outcome == ScreenBot::Outcome::Lost && options.stopOnLoss) break;
    }
    sim.Quit();
    return 0;
}
