#pragma once

// Moved to src/game/, above the game folders, with the rest of the scene wiring. This forward
// stays only until the branches that were open at the move have landed; include
// "game/GameScene.h".
#include "game/GameScene.h"
