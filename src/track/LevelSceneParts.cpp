/*
 * Builds the level manager, the player rig and the camera in that order, and returns the rig's
 * controller. The ball's displays and the camera need the finished rig; without a controller it
 * returns null and leaves them out.
 */
#include "track/LevelSceneParts.h"

#include "platform/core/GameObject.h"
#include "player/BallDisplayUI.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerRig.h"
#include "player/PopTextDisplayer.h"
#include "presentation/CameraCon.h"
#include "track/LevelManager.h"

PlayerCon* BuildLevelSceneParts() {
    LevelManager::CreateInScene();
    PlayerCon* player = BuildPlayerRigForScene().con;
    if (player == nullptr) return nullptr;
    if (PlayerBalls* ball = player->playerBall.Get()) {
        BallDisplayUI::CreateFor(*ball);
        PopTextDisplayer::CreateFor(*ball);
    }
    CameraCon::CreateInScene(player->gameObject());
    return player;
}
