/*
 * Passes a touch by the player ball on as a timed speed-up and a sound.
 */
#include "track/SpeedUpZone.h"

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "player/PlayerBalls.h"
#include "player/PlayerOutside.h"
#include "track/RoadItemLinks.h"

void SpeedUpZone::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerCollideHandle();
}

void SpeedUpZone::PlayerCollideHandle() {
    if (isTrigger) return;
    isTrigger = true;
    // With no player ball, the zone is still spent and the sound plays.
    if (PlayerBalls* ball = RoadItems::PlayerBall()) ball->MakeBallSpeedUp(duration);
    PlayerOutside::PlaySound(SoundType::SpeedBoost);
}
