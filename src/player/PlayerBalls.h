#pragma once

#include <string>

#include "frame/Enums.h"
#include "platform/core/AnimationCurve.h"
#include "player/Balls.h"
#include "player/Notification.h"

// The player's ball: its score is the player's score. Every change is told to the enemy balls
// and the player states through two notifications and floats above the ball during a run. It
// also offers the movements that road items ask for: bump, bounce, death, knock-back, jump, fall
// and speed-up, and the booster and speed-up particle effects.
class PlayerBalls : public Balls {
public:
    // Raised with the new score after every change. Process-wide: it outlives a scene, so a
    // listener removes itself before its object goes away.
    static Notification<int> playerGetScore;
    // Raised after a change that leaves the score at 0 or less.
    static Notification<> playerZeroScore;

    void Start() override;
    // What the ball touches on the road: enemy balls, the three orbs, the three-way triggers.
    void OnTriggerEnter(eng::Collider& other) override;
    void BallCollideHandle(eng::Collider& other);

    float CalculateSize(int value) override;
    void UpdateScore(int value) override;
    void Reset();

    void MakeBallBump(bool isToBump);
    void MakeBallBounce();
    void MakeBallDeath();
    void MakeBallKnockBack();
    void MakeBallJump(float destHeight, float jumpForce, float jumpTime);
    void MakeBallFall(float fallTime, float fallHeight);
    void MakeBallSpeedUp(float duration);
    void SetBallEffect(PlayerBallEffectBonus effectBonus);
    void SetBallSpeedUPeffect(bool isOn);

    // What one orb is worth: the level's start score plus the bonus bought for this run.
    int OrbUnit() const;
    PlayerBallEffectBonus CurEffect() const { return curEffect; }
    bool IsBumped() const { return isBumped; }
    bool IsSpeedUpEffectOn() const;
    bool IsBoosterEffectOn() const;

    eng::Ref<Balls> hitBall;
    eng::AnimationCurve bounceCurve;
    eng::AnimationCurve sizeUpCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    // Particle effects, shown while they play.
    PlayerNode boosterPart;
    PlayerNode speedupPart;
    // The floating numbers: a component serving PopTextLink; may be absent.
    eng::Ref<eng::Component> popTextDisplayer;
    int plusInitScore = 0;

private:
    bool isBumped = false;
    PlayerBallEffectBonus curEffect = PlayerBallEffectBonus::Normal;
};
