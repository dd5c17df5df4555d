#pragma once

#include <memory>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"
#include "player/Notification.h"
#include "player/PlayerState.h"

class Balls;
class PlayerCon;
class PlayerHudLink;
class SubPath;

// Playing a level: the rig and the runner travel the road on two speed-based path tweens whose
// shared time scale is the run multiplier (normally 1), with the engine's global time scale on
// top; the finger steers the ball sideways; speed-ups, the power boost, slow-downs and
// knock-backs change the multiplier; the end of the road hands over to the bonus state.
class PlayerRunningState : public PlayerState {
public:
    PlayerRunningState();
    ~PlayerRunningState() override;

    void EnterState(PlayerCon& playerCon) override;
    void UpdateState(PlayerCon& playerCon) override;
    void ExitState(PlayerCon& playerCon) override;

    float GetRunningSpeed() const { return moveForwardSpeed; }
    float curSidePos() const { return sidePos; }
    float CurPower() const { return curPower; }
    bool IsEndGame() const { return isEndGame; }
    bool IsSpeedup() const { return isSpeedup; }
    bool IsKnockingBack() const { return isKnockingBack; }
    bool IsSlowDown() const { return isSlowDown; }
    // The shared time scale of the two road tweens.
    float RunMultiplier() const { return curRunningTween.GetTimeScale(); }

    // Per-frame work, in the order UpdateState calls it.
    void MoveSideWay(PlayerCon& playerCon);
    void HumanFollow(PlayerCon& playerCon);
    void RotateHandler(PlayerCon& playerCon);
    void OnHeightControlHandle(PlayerCon& playerCon);
    void BallTextAlphaHandle(PlayerCon& playerCon);
    void GlobalTimeScaleHandler();
    // 1 when the ball is left of the middle, 2 otherwise.
    int CheckBallPos(PlayerCon& playerCon) const;
    void ZoomHandle(float multipler);

    void StartRunning(PlayerCon& playerCon, int roadIndex, int pointIndex);
    void SlowStart(PlayerCon& playerCon);
    void SmoothRunningTimeScale();
    void TrueSpeed();
    void EndRunningHandle();
    void EndGameHandle();

    // Speed changes and the death of the ball.
    void Speedup(float duration);
    void PowerBoost();
    void IncreasePowerBar(float value);
    void SlowDown(float duration);
    void KnockBack();
    std::unique_ptr<eng::Routine> ie_HitObstacleHandle();
    void PlayerBallZeroScoreHandle();

    // The three-way path.
    void SetTripathState(bool isOnTripath, int truePathHalf);
    void SwitchTripathTruePath();
    void TripathHandle(PlayerCon& playerCon);

    // Side roads: the rig leaves the main road at an entrance and rejoins it at the branch's end.
    void EnterSubRoadHanle(SubPath& subPath);
    void ConvertMoveSideWayOnSubRoad(SubPath& subPath);
    void ConvertMoveSideWayOutSubRoad(SubPath& subPath);
    // Back onto the main road once the rig has driven the whole branch.
    void ExitSubRoadHandle();

    float moveForwardSpeed = 15.0f;
    float maxSideMove = 2.85f;
    float sideMoveSpeed = 12.0f;
    float maxRotateAngle = 30.0f;
    float sideRotateSensitive = 1.0f;
    float speedupAccelarate = 2.19f;
    float slowdownAccelarate = 2.99f;
    eng::AnimationCurve slownDownCurve;
    eng::AnimationCurve ballAlphaCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    std::vector<eng::Ref<Balls>> enemyBalls;
    float targetSidePos = 0.0f;
    eng::TweenHandle curRunningTween;
    eng::TweenHandle curHumanFollowTween;
    eng::TweenHandle curSpeedupTween;
    eng::TweenHandle curSlowDownTween;
    eng::TweenHandle curSmoothTween;
    eng::TweenHandle curPowerTween;
    eng::RoutineHandle curKnockBack;
    float timer = 0.0f;
    bool isTripath = false;
    int truePath = 0;
    float subTimer = 0.0f;
    float accelarate = 1.82f;
    float globalTimeScaleMax = 1.18f;
    float globalTimeScaleIncreaseSpeed = 0.072f;
    float globalTimeScaleDecreaseSpeed = 0.38f;
    float curHeight = 0.0f;
    float curLerp = 0.0f;
    // The side road being driven: its entrance, the rig's shift (1 when it lies to the right)
    // and the main road's points from where the branch rejoins it.
    eng::Ref<SubPath> curSubPath;
    int subRoadSide = 0;
    std::vector<eng::Vector3> pathAfterSubRoad;

private:
    void SetRunMultiplier(float multiplier);
    PlayerCon* Con() const;
    PlayerHudLink* canvasGameplay() const;

    float sidePos = 0.0f;
    float curPower = 0.0f;
    bool isEndGame = false;
    bool isKnockingBack = false;
    bool isSlowDown = false;
    bool isSpeedup = false;
    Notification<>::Subscription zeroScoreListener;
    eng::Ref<eng::Component> canvasGameplayRef;
};
