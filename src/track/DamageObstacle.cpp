/*
 * Answers every touch of the player ball in one of three ways. With more than 0.01 of boost left
 * the obstacle is hidden; otherwise the ball goes to the running state's zero-score handling when
 * the one-shot switch is on, or loses score and is knocked back. No flag limits this, so a second
 * contact hurts again.
 */
#include "track/DamageObstacle.h"

#include "frame/Tags.h"
#include "frame/Variables.h"
#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "player/PlayerBalls.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"
#include "track/RoadItemLinks.h"

void DamageObstacle::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerHitHandle();
}

void DamageObstacle::PlayerHitHandle() {
    PlayerBalls* ball = RoadItems::PlayerBall();
    eng::Transform* ballNode = ball ? ball->transform() : nullptr;
    eng::Transform* pivot = ball ? ball->modelPivot.get() : nullptr;
    // Copied before the outcome is handled, so the effect plays at the point of contact even if a
    // handler moves the ball.
    const eng::Vector3 at = ballNode ? ballNode->GetPosition() : transform()->GetPosition();
    // At exactly 0.01 the obstacle still hurts, while the bumper already breaks at that value.
    if (RoadItems::PowerTimeLeft() > 0.01f) {
        PlayerOutside::PopEffect(EffectType::BreakObstacle, at, eng::IdentityRotation(), ballNode,
                                 pivot);
        PlayerOutside::PlaySound(SoundType::BonusWall);
        PlayerOutside::MakeVibrate(PlayerOutside::Haptic::HeavyImpact);
        eng::GameObject* shown = obstacle.Get();
        (shown ? shown : gameObject())->SetActive(false);
        return;
    }
    if (RoadItems::IsObstacleOneShot()) {
        if (PlayerRunningState* running = RoadItems::RunningState())
            running->PlayerBallZeroScoreHandle();
    } else if (ball != nullptr) {
        ball->UpdateScore(-Variables::OBSTACLE_DAMAGE);
        ball->MakeBallKnockBack();
    }
    PlayerOutside::PopEffect(EffectType::DeathExplode, at, eng::IdentityRotation(), ballNode,
                             pivot);
    PlayerOutside::PlaySound(SoundType::ObstacleBump);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::HeavyImpact);
}
