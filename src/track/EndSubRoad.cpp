/*
 * Hands the authored fall time and height to the ball on first contact; isTrigger is set before
 * the ball is looked up.
 */
#include "track/EndSubRoad.h"

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "player/PlayerBalls.h"
#include "track/RoadItemLinks.h"

void EndSubRoad::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerCollideHandle();
}

void EndSubRoad::PlayerCollideHandle() {
    if (isTrigger) return;
    isTrigger = true;
    if (PlayerBalls* ball = RoadItems::PlayerBall()) ball->MakeBallFall(fallTime, fallHeight);
}
