#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/SimBot.h"

struct SDL_Window;
namespace eng {
class Engine;
}

// Scripted input for looking at the game in states a player reaches (screenshots, art checks):
//
//   --play bot       once the home screen is up, tap to start and steer the run as the
//                    simulator's bot does; the win or lose screen is left up to be looked at
//   --play straight  the same, with the finger held still so the ball runs straight ahead
//   --tap X,Y@N      a tap at frame N, X and Y fractions of the window from its top-left corner
//                    (repeatable; e.g. --tap 0.1,0.06@500 presses the settings button)
//
// Taps are the window's own mouse events; the bot's steering drags through the engine's input
// queue as the simulator's does.
class ScriptedPlay {
public:
    enum class Steer { None, Bot, Straight };

    // Reads one option at argv[i] (and its value, advancing i). False when the option is not
    // one of ours; `error` is set when it is ours but malformed.
    bool ParseOption(int argc, char** argv, int& i, std::string& error);
    bool Active() const { return steer != Steer::None || !taps.empty(); }

    // Call once a frame after the engine's tick.
    void AfterFrame(eng::Engine& engine, SDL_Window* window, int frame);

private:
    struct Tap {
        float x = 0, y = 0;
        int frame = 0;
    };
    void Play(eng::Engine& engine, SDL_Window* window);

    Steer steer = Steer::None;
    std::vector<Tap> taps;
    SimBot bot;
    bool started = false;
    bool steering = false;
    double homeSeenAt = -1.0;
};
