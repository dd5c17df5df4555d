/*
 * Keeps the player's score, derives the ball's size from it, and carries out movements and effects
 * asked for from outside. A score change goes through UpdateScore, where the base class applies it
 * before the listeners are told; Reset writes the score directly and tells nobody. Bump, bounce
 * and death act on the ball's own object, while jump and fall move a separate height node and pass
 * the runner the same figures. Knock-back and speed-up are handed to the running state. Parts that
 * need PlayerCon are skipped when there is none.
 */
#include "player/PlayerBalls.h"

#include <cstdio>

#include "frame/AnimString.h"
#include "frame/DataManager.h"
#include "frame/Variables.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "player/Human.h"
#include "player/PlayerCon.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"

Notification<int> PlayerBalls::playerGetScore;
Notification<> PlayerBalls::playerZeroScore;
namespace {
// Process-wide, without listeners when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kScoreNotificationsKept =
    eng::ProcessState::Register("PlayerBalls::playerGetScore",
                                [] { PlayerBalls::playerGetScore.Clear(); }) &&
    eng::ProcessState::Register("PlayerBalls::playerZeroScore",
                                [] { PlayerBalls::playerZeroScore.Clear(); });
}  // namespace

namespace {

// Without a DataManager the start score comes from a default GameData.
int StartScoreOfRecord() {
    DataManager* data = DataManager::ins.Get();
    return data ? data->gameData.playerScore : GameData().playerScore;
}

std::string VectorText(const eng::Vector3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buffer;
}

void ShowPart(const PlayerNode& part, bool isOn) {
    if (eng::GameObject* o = part.object()) o->SetActive(isOn);
}

}  // namespace

void PlayerBalls::Start() {
    Reset();
    PlayAnim(AnimString::TRIGGER_BALL_IDLE);
}

int PlayerBalls::OrbUnit() const {
    return StartScoreOfRecord() + plusInitScore;
}

// Maps a score onto the size range: its share of BALLS_MAX_SIZE_SCORE goes through the curve, and
// the result scales the span between the two sizes. With the default linear curve, 0 gives
// BALLS_MIN_SIZE and half the maximum score gives the midpoint.
float PlayerBalls::CalculateSize(int value) {
    const float factor = Variables::BALLS_MAX_SIZE - Variables::BALLS_MIN_SIZE;
    const float t = static_cast<float>(value) / static_cast<float>(Variables::BALLS_MAX_SIZE_SCORE);
    return sizeUpCurve.Evaluate(t) * factor + Variables::BALLS_MIN_SIZE;
}

void PlayerBalls::UpdateScore(int value) {
    Balls::UpdateScore(value);
    // Listeners run inside this call and see the changed score, the score listeners before the
    // zero ones. A further change that leaves the score at 0 raises the zero notification again.
    playerGetScore.Raise(score);
    if (score <= 0) playerZeroScore.Raise();
    PlayerCon* con = PlayerCon::ins.Get();
    // The null test keeps an unset state from counting as the running one.
    if (con != nullptr && con->currentState() != nullptr &&
        con->currentState() == con->runningState.get()) {
        // The change asked for, also when the floor at 0 swallowed part of it.
        if (PopTextLink* pop = LinkOn<PopTextLink>(popTextDisplayer)) pop->Pop(value);
    }
}

void PlayerBalls::Reset() {
    eng::Transform* pivot = modelPivot.get();
    eng::Log::Debug(std::to_string(score) + "  aa  " +
                    VectorText(pivot ? pivot->GetLocalScale() : eng::Vec3::one));
    score = StartScoreOfRecord();
    UpdateSize(CalculateSize(score), true);
    BallLabelLink* label = Label();
    if (label) label->UpdateScore(score);
    transform()->SetLocalPosition(eng::Vec3::zero);
    transform()->SetLocalRotation(eng::IdentityRotation());
    if (label) {
        label->Show(true);
        label->Reset();
        label->UpdateOffset(pivot ? pivot->GetLocalScale().x : Variables::BALLS_MIN_SIZE);
    }
    gameObject()->SetActive(true);
    if (PlayerCon* con = PlayerCon::ins.Get()) {
        // These are world positions. PlayerCon::Reset moves the rig to the origin before it calls
        // this method, so the height nodes end up on the rig.
        for (const PlayerNode* node :
             {&con->ballHeightControl, &con->ballHeightControlRoot, &con->ballHeightControlTop}) {
            if (eng::Transform* t = node->get())
                t->SetPositionAndRotation(eng::Vec3::zero, eng::IdentityRotation());
        }
    }
    // Zeroing the local position has already dropped the bump height. If the flag stayed set, the
    // next MakeBallBump(false) would take BUMPED_HEIGHT off again.
    isBumped = false;
    ShowPart(speedupPart, false);
    SetBallEffect(PlayerBallEffectBonus::Normal);
    PauseAnim(false);
    PlayAnim(AnimString::TRIGGER_BALL_IDLE);
}

// isBumped guards the height: repeating a call with the same argument changes nothing, so
// BUMPED_HEIGHT is not added or taken off twice in a row.
void PlayerBalls::MakeBallBump(bool isToBump) {
    eng::Vector3 p = transform()->GetLocalPosition();
    if (isToBump && !isBumped) {
        isBumped = true;
        p.y += Variables::BUMPED_HEIGHT;
        transform()->SetLocalPosition(p);
    } else if (!isToBump && isBumped) {
        isBumped = false;
        p.y -= Variables::BUMPED_HEIGHT;
        transform()->SetLocalPosition(p);
    }
}

void PlayerBalls::MakeBallBounce() {
    eng::Log::Debug("START BOUNCE   " + VectorText(transform()->GetPosition()));
    // Shared, so that copies of the callback add to the same clock.
    auto elapsed = std::make_shared<float>(0.0f);
    eng::Transform* self = transform();
    const eng::Vector3 top =
        self->GetPosition() + eng::Vec3::up * Variables::PLAYER_BALL_BOUNCE_FORCE;
    eng::TweenHandle bounce = eng::Tweens::Move(self, top, Variables::PLAYER_BALL_BOUNCE_DURATION);
    if (bounceCurve.Length() > 0) bounce.SetEase(bounceCurve);
    // The move sets the position afresh each step, so the set-back does not add up: it grows to
    // its full distance by the end of the hop.
    bounce.OnUpdate([self, elapsed] {
        *elapsed += eng::Time::DeltaTime();
        // The factor is twice the elapsed seconds: 0.25 s gives half the distance, 0.5 s the
        // whole.
        const float back =
            eng::Lerp(0.0f, Variables::PLAYER_BALL_BOUNCE_BACK_DISTANCE, 2.0f * *elapsed);
        self->SetPosition(self->GetPosition() - self->Forward() * back);
    });
}

void PlayerBalls::MakeBallDeath() {
    // Hiding the ball leaves its transform readable, so the explosion can still be placed there.
    gameObject()->SetActive(false);
    PlayerOutside::PopEffect(EffectType::DeathExplode, transform()->GetPosition(),
                             eng::IdentityRotation(), transform(), nullptr);
    if (PlayerCon* con = PlayerCon::ins.Get())
        if (Human* runner = con->human.Get()) runner->PlayAnim(AnimString::TRIGGER_HUMAN_IDLE);
}

void PlayerBalls::MakeBallKnockBack() {
    if (PlayerCon* con = PlayerCon::ins.Get()) con->runningState->KnockBack();
}

void PlayerBalls::MakeBallSpeedUp(float duration) {
    if (PlayerCon* con = PlayerCon::ins.Get()) con->runningState->Speedup(duration);
}

void PlayerBalls::MakeBallJump(float destHeight, float jumpForce, float jumpTime) {
    PlayerOutside::PlaySound(SoundType::Jump);
    PlayerCon* con = PlayerCon::ins.Get();
    if (con == nullptr) return;
    if (eng::Transform* height = con->ballHeightControl.get()) {
        // Moves the height node in local space, so the hop adds to the rig's travel along the
        // road. The landing sound hangs on this tween and stays silent when the node is absent.
        eng::Tweens::LocalJump(height, {0, destHeight, 0}, jumpForce, 1, jumpTime)
            .SetEase(eng::Ease::Linear)
            .OnComplete([] { PlayerOutside::PlaySound(SoundType::Landing); });
    }
    if (Human* runner = con->human.Get())
        runner->MakeHumanDelayJump(destHeight, jumpForce, jumpTime);
}

void PlayerBalls::MakeBallFall(float fallTime, float fallHeight) {
    PlayerOutside::PlaySound(SoundType::Fall);
    PlayerCon* con = PlayerCon::ins.Get();
    if (con == nullptr) return;
    if (eng::Transform* height = con->ballHeightControl.get()) {
        // Read once, as the fixed start of the tween. fallHeight is signed and added to it: from
        // 3, a fallHeight of -3 ends at 0.
        const float from = height->GetLocalPosition().y;
        eng::Tweens::To([from] { return from; },
                        [height](float y) {
                            height->SetLocalPosition({0, y, 0});
                        },
                        from + fallHeight, fallTime)
            .SetEase(eng::Ease::InQuad)
            .SetOwner(height->gameObject());
    }
    if (Human* runner = con->human.Get()) runner->MakeHumanDelayFall(fallTime, fallHeight);
}

void PlayerBalls::SetBallSpeedUPeffect(bool isOn) {
    ShowPart(speedupPart, isOn);
}

void PlayerBalls::SetBallEffect(PlayerBallEffectBonus effectBonus) {
    if (effectBonus == curEffect) return;
    ShowPart(boosterPart, effectBonus == PlayerBallEffectBonus::Booster);
    curEffect = effectBonus;
}

bool PlayerBalls::IsSpeedUpEffectOn() const {
    eng::GameObject* o = speedupPart.object();
    return o != nullptr && o->IsActiveSelf();
}

bool PlayerBalls::IsBoosterEffectOn() const {
    eng::GameObject* o = boosterPart.object();
    return o != nullptr && o->IsActiveSelf();
}
