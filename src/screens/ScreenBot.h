#pragma once

#include <string>
#include <vector>

#include "frame/Enums.h"

namespace eng {
class Engine;
}

// Plays the game's screens the way a player does, for headless runs (the simulator's full-cycle
// mode, scenario tests and soaks): taps the home screen's tap area once the flash has cleared,
// claims or declines on the win screen once its decline button shows, retries on the lose
// screen. Touches go through the engine's input and the real event routing; buttons are pressed
// as a player's click would. Call Update() once per frame, after Engine::Tick.
class ScreenBot {
public:
    enum class Outcome { None, Won, Lost };

    explicit ScreenBot(eng::Engine& engineToPlay) : engine(engineToPlay) {}

    // On the win screen: claim through the rewarded advert instead of declining.
    bool claim = false;
    // Spend as a saving player does, always through the screens' buttons: on the home screen
    // win a random character once the money passes its price, then buy the upgrades that cost
    // at most half of what is left; keep a reached ball through the unlock popup and equip it in
    // the ball shop.
    bool spend = false;
    // Real seconds to wait on a screen before pressing, as a player reads it.
    float readSeconds = 0.3f;

    void Update();

    // The ids of the screens opened since the last TakeScreens(), in opening order ("EndGame").
    std::vector<std::string> TakeScreens();
    // The end screen that has been left since the last TakeOutcome(), or None.
    Outcome TakeOutcome();
    // The player's run of the current scene has begun.
    bool HasStarted() const { return started; }
    // Upgrades bought through the home screen's buttons so far.
    int UpgradesBought() const { return upgradesBought; }

private:
    void NoteOpenings();
    void TapAt(float x, float y);
    bool Waited(UICanvasID id);
    // One spending step on the home screen; false when there is nothing (more) to spend on.
    bool SpendAtHome();
    void PlayAlphabetShop();
    void PlayBallShop();
    // Keeps the offered ball; true while the popup still needs the bot.
    bool PlayPopup();
    // A pause between presses, as a player reads the screen.
    bool Ready();

    eng::Engine& engine;
    int64_t sceneLoads = -1;
    bool started = false;
    double lastTapAt = -1e9;
    bool leftEndScreen = false;
    Outcome outcome = Outcome::None;
    bool wasOpen[EnumCount<UICanvasID>()] = {};
    double openedAt[EnumCount<UICanvasID>()] = {};
    std::vector<std::string> screens;
    double lastPressAt = -1e9;
    int upgradesBought = 0;
    bool boughtCharacter = false;  // in this visit of the character shop
    bool triedBallShop = false;    // in this scene
};
