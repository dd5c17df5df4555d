// What the player ball does when it touches something on the road.

#include "frame/Tags.h"
#include "frame/Variables.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/EnemyBalls.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"

namespace {

// Without a map, each pickup adds 4 to the power bar.
float PowerPerOrb(PlayerCon& con) {
    PlayerMapLink* map = con.CurMap();
    return map ? map->PowerPerOrb() : 4.0f;
}

}  // namespace

// Sorts the contact by tag. Orbs are worth multiples of OrbUnit: with a unit of 15, blue asks for
// 15, red for -15 and yellow for 30. Orbs still score without a PlayerCon; the power bar and the
// three-way triggers need one.
void PlayerBalls::OnTriggerEnter(eng::Collider& other) {
    PlayerCon* con = PlayerCon::ins.Get();
    if (other.CompareTag(Tags::TAG_BALL)) {
        BallCollideHandle(other);
        return;
    }
    int orbValue = 0;
    EffectType effect = EffectType::OrbBlueCollected;
    bool isBlue = false;
    if (other.CompareTag(Tags::TAG_ORB_BLUE)) {
        orbValue = OrbUnit();
        isBlue = true;
    } else if (other.CompareTag(Tags::TAG_ORB_RED)) {
        orbValue = -OrbUnit();
        effect = EffectType::OrbRedCollected;
    } else if (other.CompareTag(Tags::TAG_ORB_YELLOW)) {
        orbValue = 2 * OrbUnit();
        effect = EffectType::OrbYellowCollected;
    } else {
        if (con == nullptr) return;
        if (other.CompareTag(Tags::TAG_TRIPATH_END))
            con->runningState->SetTripathState(false, 2);
        else if (other.CompareTag(Tags::TAG_TRIPATH_SWITCH))
            con->runningState->SwitchTripathTruePath();
        return;
    }
    eng::GameObject* orb = other.gameObject();
    // An orb touched twice in one frame (two volumes of the ball) counts once.
    if (orb->IsDestroying()) return;
    // Read now: the orb is removed at the end of the frame, so its position is still good.
    const eng::Vector3 at = orb->transform()->GetPosition();
    UpdateScore(orbValue);
    PlayerOutside::PlaySound(SoundType::CollectOrb);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::MediumImpact);
    eng::Destroy(orb);
    // Red and yellow orbs leave the power bar alone.
    if (isBlue && con != nullptr && con->IsPowerUpOnOrb)
        con->runningState->IncreasePowerBar(PowerPerOrb(*con));
    PlayerOutside::PopEffect(effect, at, eng::IdentityRotation());
}

// The player swallows an enemy whose score is no higher than its own, or any enemy during a boost.
// At 12 against 12 it asks for 12 more; at 11 against 12 without a boost it asks for a loss of
// BALLS_DAMAGE and is knocked back.
void PlayerBalls::BallCollideHandle(eng::Collider& other) {
    EnemyBalls* enemy = dynamic_cast<EnemyBalls*>(Balls::GetBall(&other));
    // Written before the checks, so a ball that is not an enemy clears the last hit.
    hitBall = enemy;
    if (enemy == nullptr || enemy->gameObject()->IsDestroying()) return;
    PlayerCon* con = PlayerCon::ins.Get();
    const bool boosting = con != nullptr && con->PowerTimeLeft > 0.01f;
    if (score >= enemy->Score() || boosting) {
        // The enemy's score is read before the enemy is told to delete itself.
        UpdateScore(enemy->Score());
        enemy->DelelteBall();
        PlayerOutside::MakeVibrate(PlayerOutside::Haptic::MediumImpact);
        if (con != nullptr && con->IsPowerUpOnOrb)
            con->runningState->IncreasePowerBar(PowerPerOrb(*con));
        return;
    }
    // Score listeners run within this call, so they react before the effects and the knock-back
    // begin.
    UpdateScore(-Variables::BALLS_DAMAGE);
    eng::Transform* pivot = modelPivot.get();
    PlayerOutside::PopEffect(EffectType::DeathExplode, transform()->GetPosition(),
                             eng::IdentityRotation(), pivot, pivot);
    PlayerOutside::PlaySound(SoundType::ObstacleBump);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::HeavyImpact);
    MakeBallKnockBack();
}
