/*
 * Sorts the player ball's contact with the bumper into two outcomes. With less than 0.01 of boost
 * left, PlayerEnterHandle hurts the ball; otherwise the bumper is hidden and the break effect,
 * vibration and sound play. The hurt on entry and the drop on exit each have their own flag, so
 * each runs once per bumper, and nothing here clears the flags.
 */
#include "track/Bumper.h"

#include "frame/Tags.h"
#include "frame/Variables.h"
#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "player/PlayerBalls.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"
#include "track/RoadItemLinks.h"

void Bumper::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag(Tags::TAG_PLAYER_BALL)) return;
    // Strictly below for hurting: at exactly 0.01 the boost still smashes it.
    if (RoadItems::PowerTimeLeft() < 0.01f) {
        PlayerEnterHandle(other);
        return;
    }
    eng::GameObject* shown = bumper.Get();
    (shown ? shown : gameObject())->SetActive(false);
    PlayerBalls* ball = RoadItems::PlayerBall();
    eng::Transform* ballNode = ball ? ball->transform() : nullptr;
    PlayerOutside::PopEffect(
        EffectType::BreakBumper, ballNode ? ballNode->GetPosition() : transform()->GetPosition(),
        eng::IdentityRotation(), ballNode, ball ? ball->modelPivot.get() : nullptr);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::MediumImpact);
    PlayerOutside::PlaySound(SoundType::BonusWall);
}

void Bumper::OnTriggerExit(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerExitHandle(other);
}

void Bumper::PlayerEnterHandle(eng::Collider&) {
    if (isEnterTrigger) return;
    // Set before the ball is looked up, so an entry that finds no ball still uses up the bumper's
    // one hurt.
    isEnterTrigger = true;
    PlayerBalls* ball = RoadItems::PlayerBall();
    if (ball == nullptr) return;
    ball->UpdateScore(-Variables::BUMPER_DAMAGE);
    ball->MakeBallBump(true);
    PlayerOutside::PopEffect(EffectType::DeathExplode, ball->transform()->GetPosition(),
                             eng::IdentityRotation(), ball->transform(), ball->modelPivot.get());
    if (PlayerRunningState* running = RoadItems::RunningState()) running->SlowDown(0.62f);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::MediumImpact);
    PlayerOutside::PlaySound(SoundType::ObstacleBump);
}

// Ends the bump that PlayerEnterHandle began, by passing false to the same ball method.
void Bumper::PlayerExitHandle(eng::Collider&) {
    if (isExitTrigger) return;
    isExitTrigger = true;
    if (PlayerBalls* ball = RoadItems::PlayerBall()) ball->MakeBallBump(false);
}
