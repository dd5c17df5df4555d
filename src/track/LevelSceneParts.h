#pragma once

class PlayerCon;

// The level's part of the game scene, built after the scene's managers: the level manager with
// its map parent, the player's rig with the ball's label and floating numbers, and the camera
// that follows the rig. The map itself is created by the home state.
PlayerCon* BuildLevelSceneParts();
