#pragma once

#include <memory>
#include <vector>

#include "frame/Enums.h"
#include "frame/IRunningStateSource.h"
#include "frame/SingleTons.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "player/HeadingTurn.h"
#include "player/PlayerLinks.h"
#include "player/PlayerNode.h"

class Human;
class PlayerBalls;
class PlayerBonusState;
class PlayerIdleState;
class PlayerRunningState;
class PlayerState;

// Alpha of a label `distance` away: the curve at 1 up to `nearDist`, falling to the curve at 0 at
// `nearDist + span` and beyond.
float DistanceFadeAlpha(const eng::AnimationCurve& curve, float distance, float nearDist,
                        float span);

// The player's rig and its state machine. The controller's own node is the rig root, which the
// running state moves along the road; under it hang the ball with its height and pitch nodes,
// and beside it travels the runner's own holder. Every other part of the game reaches the player
// through this singleton.
class PlayerCon : public SingleTons<PlayerCon>, public IRunningStateSource {
public:
    PlayerCon();
    ~PlayerCon() override;

    void Start() override;
    void Update() override;

    void SwitchState(PlayerState* targetState);
    void Reset();
    void ResetModel();
    void UpdateHumanModle(ItemId humanId);

    // Seconds a power boost lasts.
    float PowerTime() const;
    // The score the ball starts a level with.
    float StartScore() const;
    // Money multiplier.
    float Income() const;
    PlayerState* currentState() const { return current; }
    bool IsInRunningState() const override;

    // The level's map, camera and overlay, when the scene has them.
    PlayerMapLink* CurMap();
    PlayerCameraLink* Camera();
    PlayerHudLink* Hud();

    // While above 0.01 a power boost is running; follows the boost's 1 → 0 progress.
    float PowerTimeLeft = 0.0f;
    // The rig's heading as a turn, shared by the camera and the ball's upright node.
    HeadingTurn heading;
    // While set, blue orbs and swallowed balls fill the power bar.
    bool IsPowerUpOnOrb = true;

    eng::Ref<PlayerBalls> playerBall;
    PlayerNode ballHolder;
    PlayerNode ballModel;
    eng::Ref<Human> human;
    PlayerNode humanHolder;
    PlayerNode humanModelHolder;
    PlayerNode humanHeightControl;
    PlayerNode ballHeightControl;
    PlayerNode ballHeightControlRoot;
    PlayerNode ballHeightControlTop;
    PlayerNode humanHeightControlRoot;
    PlayerNode humanHeightControlTop;
    PlayerNode triggerEnemy;
    PlayerNode trailHolder;
    PlayerNode trail;
    eng::AnimationCurve ballAlphaCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    PlayerNode powerUpEffectTrans;

    std::unique_ptr<PlayerIdleState> idleState;
    std::unique_ptr<PlayerRunningState> runningState;
    std::unique_ptr<PlayerBonusState> bonusState;

    // Ball models and trails by BallId, runner characters by ItemId.
    std::vector<eng::Prefab> playerBallList;
    std::vector<eng::Prefab> trailList;
    std::vector<eng::Prefab> alphabetList;

private:
    PlayerState* current = nullptr;
};
