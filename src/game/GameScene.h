#pragma once

#include <string>

#include "frame/ConfigAssets.h"

namespace eng {
class Engine;
}

// What the start-up scene adds besides the game itself. The desktop game asks for the privacy
// consent screen (and, for testers, the cheat panel); tests, tools and the simulator play without
// them unless they ask. Registered in the engine's services before the start-up scene loads.
struct GameStartOptions {
    bool privacyConsent = false;
    bool testerPanel = false;
};

// The two scenes of the game, by build index: the start-up scene (0), which will become the
// loading screen, and the game scene (1), played afresh for every level.
class GameScene {
public:
    static constexpr int kStartupIndex = 0;
    static constexpr int kGameIndex = 1;

    // Registers both scene builders with the engine.
    static void Register(eng::Engine& engine);

    // Loads the configuration assets once and registers them with the engine's services. On
    // failure every problem is logged as an error and false is returned: apps stop here, with
    // that message, rather than run on broken data.
    static bool LoadConfig(eng::Engine& engine);

    static void BuildStartup(eng::Engine& engine);
    // Creates the scene's managers. Without valid configuration it builds nothing and asks the
    // engine to quit (the errors are in the log).
    static void BuildGame(eng::Engine& engine);
};
