/*
 * When the player's ball enters the trigger, the running state, if there is one, learns which half
 * is true, and the boost sound plays.
 */
#include "track/TripathStart.h"

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"
#include "track/RoadItemLinks.h"

void TripathStart::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag(Tags::TAG_PLAYER_BALL)) return;
    if (PlayerRunningState* running = RoadItems::RunningState())
        running->SetTripathState(true, truePath);
    PlayerOutside::PlaySound(SoundType::SpeedBoost);
}
