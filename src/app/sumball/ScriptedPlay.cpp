#include "ScriptedPlay.h"

#include <SDL.h>

#include <cstdio>

#include "platform/core/Engine.h"
#include "player/PlayerCon.h"
#include "screens/UIManager.h"
#include "track/LevelManager.h"
#include "track/MapLibrary.h"

namespace {

// A player reads the home screen for a moment before tapping it.
constexpr double kReadSeconds = 0.3;

// Taps go in as the window's own mouse events, so whatever sits over the game (an advert, say)
// sees them first, as it sees a player's.
void TapWindow(SDL_Window* window, float fx, float fy) {
    if (window == nullptr) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int x = static_cast<int>(fx * static_cast<float>(w)),
              y = static_cast<int>(fy * static_cast<float>(h));
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.button.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

}  // namespace

bool ScriptedPlay::ParseOption(int argc, char** argv, int& i, std::string& error) {
    const std::string a = argv[i];
    if (a != "--play" && a != "--tap") return false;
    if (i + 1 >= argc) {
        error = a + " needs a value";
        return true;
    }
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
    if (std::sscanf(value.c_str(), "%f,%f@%d%c", &tap.x, &tap.y, &tap.frame, &end) != 3 ||
        tap.x < 0 || tap.x > 1 || tap.y < 0 || tap.y > 1 || tap.frame < 1) {
        error = "--tap takes X,Y@FRAME with X and Y from 0 to 1 and FRAME at least 1";
        return true;
    }
    taps.push_back(tap);
    return true;
}

void ScriptedPlay::AfterFrame(eng::Engine& engine, SDL_Window* window, int frame) {
    for (const Tap& tap : taps)
        if (tap.frame == frame) TapWindow(window, tap.x, tap.y);
    if (steer != Steer::None) Play(engine, window);
}

void ScriptedPlay::Play(eng::Engine& engine, SDL_Window* window) {
    PlayerCon* con = PlayerCon::ins.Get();
    const bool running = con != nullptr && con->IsInRunningState();
    UIManager* ui = UIManager::ins.Get();
    if (!started && !running && ui != nullptr && ui->IsUICanvasOpened(UICanvasID::Home) &&
        !ui->IsUICanvasOpened(UICanvasID::FlashScreen) && !ui->IsUICanvasOpened(UICanvasID::Inet)) {
        const double now = engine.GetTime().unscaledTime;
        if (homeSeenAt < 0) homeSeenAt = now;
        if (now - homeSeenAt >= kReadSeconds) {
            // Tap again after a pause: the power button's entrance can swallow the first touch.
            homeSeenAt = now;
            TapWindow(window, 0.5f, 0.5f);
        }
    }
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
        steering = false;
        bot.End(engine);
    }
}
