/*
 * Entering this state just logs; it sets and moves nothing.
 */
#include "player/PlayerIdleState.h"

#include "platform/core/Log.h"

void PlayerIdleState::EnterState(PlayerCon&) {
    eng::Log::Debug("ENTER IDLE STATE");
}
