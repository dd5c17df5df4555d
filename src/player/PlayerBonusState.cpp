/*
 * Entering the bonus state takes steering away from the player, stops the runner's follow tween
 * and tells the overlay.
 */
#include "player/PlayerBonusState.h"

#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRunningState.h"

void PlayerBonusState::EnterState(PlayerCon& playerCon) {
    eng::Log::Debug("ENTER BONUS STATE");
    reachedEnd = true;
    PlayerInput::isInputLock = true;
    // The lock stops drags from writing moveDist, so the last drag's value is cleared here.
    PlayerInput::moveDist = 0.0f;
    // The runner's holder stops at the field's entrance.
    playerCon.runningState->curHumanFollowTween.Kill();
    if (PlayerHudLink* hud = playerCon.Hud()) hud->DisableOnBonusState();
}
