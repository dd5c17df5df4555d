/*
 * Turns command-line options into input, frame by frame. Parsing fills the list of taps and the
 * steering mode; each frame then sends the taps due and, if a mode is set, moves the run along:
 * tap the home screen until the player is running, plan and begin the bot, step it, and end it
 * when the running stops.
 */
#include "ScriptedPlay.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/desktop/DesktopSystem.h"
#include "player/PlayerCon.h"
#include "screens/UIManager.h"
#include "track/LevelManager.h"
#include "track/MapLibrary.h"

namespace {

// A player reads the home screen for a moment before tapping it.
constexpr double kReadSeconds = 0.3;

}  // namespace

bool ScriptedPlay::ParseOption(int argc, char** argv, int& i, std::string& error) {
    const std::string a = argv[i];
    if (a != "--play" && a != "--tap") return false;
    if (i + 1 >= argc) {
        error = a + " needs a value";
        return true;
    }
    // Leaves i on the value, so the caller's own ++i moves on to the next option.
    const std::string value = argv[++i];
    if (a == "--play") {
        if (value == "bot")
            steer = Steer::Bot;
        else if (value == "straight")
            steer = Steer::Straight;
        else
            error = "--play takes bot or straight";
        return true;
    }
    Tap tap;
    char end = 0;
    // The trailing %c catches leftovers: "0.1,0.06@500" fills three fields and passes,
    // "0.1,0.06@500x" fills four and is refused.
    if (std::sscanf(value.c_str(), "%f,%f@%d%c", &tap.x, &tap.y, &tap.frame, &end) != 3 ||
        tap.x < 0 || tap.x > 1 || tap.y < 0 || tap.y > 1 || tap.frame < 1) {
        error = "--tap takes X,Y@FRAME with X and Y from 0 to 1 and FRAME at least 1";
        return true;
    }
    taps.push_back(tap);
    return true;
}

void ScriptedPlay::AfterFrame(eng::Engine& engine, SDL_Window* window, int frame) {
    // Frames are matched exactly, so the caller must pass every frame number once; a skipped
    // number loses its tap.
    for (const Tap& tap : taps)
        if (tap.frame == frame) eng::PushWindowTap(window, tap.x, tap.y);
    if (steer != Steer::None) Play(engine, window);
}

void ScriptedPlay::Play(eng::Engine& engine, SDL_Window* window) {
    PlayerCon* con = PlayerCon::ins.Get();
    const bool running = con != nullptr && con->IsInRunningState();
    UIManager* ui = UIManager::ins.Get();
    // started is never cleared, so a finished run is not followed by another tap on the home
    // screen.
    if (!started && !running && ui != nullptr && ui->IsUICanvasOpened(UICanvasID::Home) &&
        !ui->IsUICanvasOpened(UICanvasID::FlashScreen) && !ui->IsUICanvasOpened(UICanvasID::Inet)) {
        const double now = engine.GetTime().unscaledTime;
        // A negative time means the home screen has not been seen yet; the wait counts from the
        // first frame it is open and uncovered.
        if (homeSeenAt < 0) homeSeenAt = now;
        if (now - homeSeenAt >= kReadSeconds) {
            // Tap again after a pause: the power button's entrance can swallow the first touch.
            homeSeenAt = now;
            eng::PushWindowTap(window, 0.5f, 0.5f);
        }
    }
    // Runs once as running begins. Straight mode begins the bot too but never steps it. Without a
    // level or map to read, the bot begins with no new plan.
    if (running && !steering) {
        started = steering = true;
        if (LevelManager* levels = LevelManager::ins.Get();
            levels && levels->levelStorage &&
            levels->level < static_cast<int>(levels->levelStorage->levelList.size()))
            if (auto map =
                    MapLibrary::Current().Get(levels->levelStorage->levelList[levels->level]))
                bot.Plan(*map);
        bot.Begin(engine);
    } else if (running && steer == Steer::Bot) {
        bot.Step(engine);
    } else if (!running && steering) {
        // Clearing this lets a later run, started by other input, plan and begin afresh.
        steering = false;
        bot.End(engine);
    }
}
