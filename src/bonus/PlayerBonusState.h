#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Tween.h"
#include "player/Notification.h"
#include "player/PlayerLinks.h"
#include "player/PlayerState.h"

class BonusLevelLink;
class BonusMapLink;
class PlayerCon;

// The end of the road: the ball is shot straight through the block field towards its far end,
// speeding up on the way, and can still be steered. Blocks cost score; the shot ends when the
// score runs out, with the ball stopping among the blocks, or at the far end, where the ball
// jumps onto the platform and the field's money splashes. The level is won either way.
class PlayerBonusState : public PlayerState {
public:
    ~PlayerBonusState() override;

    void EnterState(PlayerCon& playerCon) override;
    void UpdateState(PlayerCon& playerCon) override;
    void ExitState(PlayerCon& playerCon) override;

    // Stops the shot where the ball is.
    void MakeBallStop();

    // Set once the rig has reached the end of the road in this scene.
    bool HasReachedEnd() const { return reachedEnd; }
    bool IsBallStop() const { return isBallStop; }
    bool IsEndGame() const { return isEndGame; }
    bool IsMovable() const { return isMovable; }
    bool IsBest() const { return isBest; }
    bool IsAngleRight() const { return isAngleRight; }
    float ShootDuration() const { return shootDuration; }
    float BestDist() const { return bestDist; }
    float CurSidePos() const { return curSidePos; }

    // The controller that owns this state, taken on entry.
    PlayerCon* player = nullptr;
    eng::TweenHandle curBallShootTween;
    eng::TweenHandle curAnimSpeedTween;
    eng::TweenHandle curAccelarateTwen;
    float targetSidePos = 0.0f;
    // Designer-set.
    float maxSideMove = 2.5f;
    float sideMoveSpeed = 12.0f;
    // Elapsed fraction of the shot → fraction of the speed change from 0.86 to 1.32.
    eng::AnimationCurve shootCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);

private:
    void MakeBallShoot();
    void AccelarateBall();
    void MoveSideWay(PlayerCon& playerCon);
    void CheckBestDist(PlayerCon& playerCon);
    void HumanHandle(PlayerCon& playerCon);
    void PlayerBallZeroScoreHandle();
    void ArriveHandle();
    void EndGameHandle(bool isReachEnd);
    static void OpenCanvas();
    static bool CheckShowAds();
    // Distance from the ball to the field's start.
    float DistanceFromFieldStart() const;
    // The loaded map and the level manager, when the scene has them.
    BonusMapLink* map();
    BonusLevelLink* level();

    bool isBallStop = false;
    bool isEndGame = false;
    float curSidePos = 0.0f;
    bool isMovable = false;
    float shootDuration = 0.0f;
    float timer = 0.0f;
    float bestDist = 0.0f;
    float checkBest = 0.0f;
    bool isAngleRight = false;
    float angleCheck = 0.0f;
    bool isBest = false;
    bool reachedEnd = false;
    Notification<>::Subscription zeroScoreListener;
};
