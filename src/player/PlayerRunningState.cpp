/*
 * Drives the run along the level's road. Two path tweens carry the ball's rig and the runner over
 * the same points, while the frame update handles steering, rotation, height, labels and time
 * scale. Two speeds are separate here: the tweens' multiplier changes progress along the road, the
 * engine's time scale changes the pace of the whole game. Entering prepares speeds, links and
 * listener before the tweens start; the end of the ball's path leads to the bonus state. A loss is
 * reported once and opens the lose screen after a delay.
 */
#include "player/PlayerRunningState.h"

#include <algorithm>
#include <string>

#include "frame/AnimString.h"
#include "frame/DataManager.h"
#include "frame/EnumString.h"
#include "frame/Timer.h"
#include "frame/Variables.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "player/Balls.h"
#include "player/Human.h"
#include "player/PlayerBalls.h"
#include "player/PlayerBonusState.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerOutside.h"

namespace {

// Points at the manager's live record, so changes made through it, such as the list of started
// levels, are changes to the player's data. Null without a manager; callers then use level 0 and
// empty skin names.
GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

}  // namespace

PlayerRunningState::PlayerRunningState() = default;
PlayerRunningState::~PlayerRunningState() = default;

// Looked up on each call, because tween and timer callbacks may run after the controller has gone.
PlayerCon* PlayerRunningState::Con() const {
    return PlayerCon::ins.Get();
}

PlayerHudLink* PlayerRunningState::canvasGameplay() const {
    return LinkOn<PlayerHudLink>(canvasGameplayRef);
}

// Scales both tweens together, so the ball and the runner speed up and slow down alike and the gap
// between them is kept.
void PlayerRunningState::SetRunMultiplier(float multiplier) {
    curRunningTween.SetTimeScale(multiplier);
    curHumanFollowTween.SetTimeScale(multiplier);
}

void PlayerRunningState::EnterState(PlayerCon& playerCon) {
    eng::Log::Debug("ENTER RUNNING STATE");
    if (PlayerBalls* ball = playerCon.playerBall.Get())
        ball->PlayAnim(AnimString::TRIGGER_BALL_SPIN);
    if (Human* runner = playerCon.human.Get()) runner->PlayAnim(AnimString::TRIGGER_HUMAN_RUN);
    if (eng::GameObject* trigger = playerCon.triggerEnemy.object()) trigger->SetActive(true);
    curPower = 0.0f;
    // Must be set before StartRunning, which builds both path tweens from this speed.
    moveForwardSpeed = Variables::ROAD_MOVE_FORWARD_SPEED;
    maxSideMove = Variables::ROAD_MAX_SIDE_MOVE;

    PlayerHudLink* hud = playerCon.Hud();
    // The reference tracks components and not interfaces, so the overlay link is cast across to
    // its component; canvasGameplay() casts it back and gives null once it is gone.
    canvasGameplayRef = hud ? dynamic_cast<eng::Component*>(hud) : nullptr;
    enemyBalls.clear();
    if (PlayerMapLink* map = playerCon.CurMap())
        for (Balls* enemy : map->EnemyBallList()) enemyBalls.emplace_back(enemy);

    GameData* record = Record();
    const int level = record ? record->level : 0;
    // The first level, and a run without a record, play at 0.82 of normal time.
    eng::Time::SetTimeScale(level == 0 ? 0.82f : Variables::DEFAULT_RUNNING_TIME_SCALE);

    // The subscription lasts as long as this handle is held; ExitState resets it, so a score of
    // zero is not handled outside the run.
    zeroScoreListener =
        PlayerBalls::playerZeroScore.Listen([this] { PlayerBallZeroScoreHandle(); });
    PlayerInput::isInputLock = false;

    if (PlayerCameraLink* cam = playerCon.Camera()) cam->SetCamFollow(false);
    if (hud) hud->DisableOnRunning();

    // StartRunning creates the tweens at full speed and SlowStart then throttles them, so the two
    // calls cannot be swapped.
    StartRunning(playerCon, 0, 0);
    SlowStart(playerCon);

    // The comparison is strict: with a threshold of 5, level 5 runs at the usual pace and level 6
    // is the first to speed up.
    isSpeedup =
        PlayerOutside::IsSpeedUpOnRoad() && level > PlayerOutside::SpeedUpOnRunningLevelThreshold();

    // This event counts levels from 1, while the checkpoint and game start events below use the
    // stored number: stored level 4 is sent here as 5 and there as 4.
    PlayerOutside::LevelStart(std::to_string(level + 1));
    PlayerOutside::StartCounting();
    if (record != nullptr) {
        std::vector<int32_t>& started = record->levelCheckpointStart;
        // A level is entered in the list once, so replaying it sends no second checkpoint event.
        // Levels above 9 are entered but not sent, and the leading zero gives two digits, 00 to
        // 09.
        if (std::find(started.begin(), started.end(), level) == started.end()) {
            started.push_back(level);
            if (level <= 9) PlayerOutside::LevelCheckPointStart("0" + std::to_string(level));
        }
        PlayerOutside::GameStart(std::to_string(level), std::string(EnumName(record->curAplhabet)),
                                 std::string(EnumString::DisplayName(record->curBall)));
    }
}

// Can be called again in mid-run to continue from another road piece. The map and its points are
// checked before the old tweens are killed, so a failed call leaves the current movement as it
// was.
void PlayerRunningState::StartRunning(PlayerCon& playerCon, int roadIndex, int pointIndex) {
    PlayerMapLink* map = playerCon.CurMap();
    if (map == nullptr) {
        eng::Log::Error("The run has no map to follow");
        return;
    }
    const bool bezier = map->IsBeizerPath();
    const std::vector<eng::Vector3> points =
        bezier ? map->GetBeizerPath() : map->GetPath(roadIndex, pointIndex);
    if (points.empty()) {
        eng::Log::Error("The map's road has no points from piece " + std::to_string(roadIndex) +
                        ", point " + std::to_string(pointIndex));
        return;
    }
    const eng::PathType type = bezier ? eng::PathType::CubicBezier : eng::PathType::CatmullRom;
    const int resolution = bezier ? 30 : 10;

    // The old tween has to go first, or two tweens would write the same transform.
    curRunningTween.Kill();
    // Being speed based, the tween takes moveForwardSpeed as units per second and not as a
    // duration: 120 units at speed 12 last 10 seconds. This tween alone ends the run on
    // completion; the runner's has no such handler.
    curRunningTween =
        eng::Tweens::Path(playerCon.transform(), points, moveForwardSpeed, type, resolution)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f)
            .OnComplete([this] { EndRunningHandle(); });
    curHumanFollowTween.Kill();
    curHumanFollowTween =
        eng::Tweens::Path(playerCon.humanHolder.get(), points, moveForwardSpeed, type, resolution)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f);
    SetRunMultiplier(1.0f);
}

// Ramps the ball's multiplier from 0.2 to 1 in 1.5 seconds while the runner's tween is held at 0,
// then lets both run at full speed.
void PlayerRunningState::SlowStart(PlayerCon& playerCon) {
    curHumanFollowTween.SetTimeScale(0.0f);
    eng::Tweens::To([] { return 0.2f; },
                    [this](float x) {
                        curRunningTween.SetTimeScale(x);
                        PlayerCon* con = Con();
                        if (con == nullptr) return;
                        eng::Transform* root = con->humanHeightControlRoot.get();
                        // The runner waits where it is until the ball has pulled its delay ahead.
                        if (root != nullptr && root->GetPosition().z < 0.0f) {
                            const PlayerBalls* ball = con->playerBall.Get();
                            const Human* runner = con->human.Get();
                            const float ballZ = ball ? ball->transform()->GetPosition().z : 0.0f;
                            const float offsetZ = runner ? runner->rootOffset().z : 0.0f;
                            // The test above sees the position from before this write. With the
                            // ball at z = 2 and an offset of -3 the node goes to -1 and keeps
                            // waiting; with the ball at 3.5 it goes to 0.5, and the next step
                            // releases the runner.
                            root->SetPosition({0.0f, 0.0f, ballZ + offsetZ});
                        } else {
                            // Once released, the runner copies the ball's multiplier for the rest
                            // of the ramp.
                            curHumanFollowTween.SetTimeScale(curRunningTween.GetTimeScale());
                        }
                    },
                    1.0f, 1.5f)
        .SetOwner(playerCon.gameObject())
        .OnComplete([this] { SetRunMultiplier(1.0f); });

    if (PlayerCameraLink* cam = playerCon.Camera()) {
        cam->SetCam(CameraPositionType::CamFollowPos, eng::Ease::InQuad, eng::Ease::InQuad);
        // Following was switched off on entry and comes back only after the camera has had time to
        // reach its place, so the two movements do not compete.
        const float wait = cam->GetCamTimeSwitch(CameraPositionType::CamFollowPos);
        Timer::Schedule(PlayerOutside::TaskHost(&playerCon), wait, [] {
            if (PlayerCon* con = PlayerCon::ins.Get())
                if (PlayerCameraLink* c = con->Camera()) c->SetCamFollow(true);
        });
    }
}

void PlayerRunningState::UpdateState(PlayerCon& playerCon) {
    MoveSideWay(playerCon);
    HumanFollow(playerCon);
    RotateHandler(playerCon);
    OnHeightControlHandle(playerCon);
    BallTextAlphaHandle(playerCon);
    GlobalTimeScaleHandler();
    if (isTripath) TripathHandle(playerCon);
}

void PlayerRunningState::GlobalTimeScaleHandler() {
    if (!isSpeedup) return;
    const float scale = eng::Time::TimeScale();
    // A stopped clock is left alone: the division below would fail, and the ramp must not restart
    // time.
    if (scale <= 0.0f) return;
    // Frame time ÷ time scale is the real frame time: the ramp runs per real second.
    const float realStep = eng::Time::DeltaTime() / scale;
    // A knock-back or slow-down brings the scale down towards 1 and otherwise it climbs to the
    // maximum. The limits are tested before the step, so a step may end slightly past them.
    if (isKnockingBack || isSlowDown) {
        if (scale > 1.0f) eng::Time::SetTimeScale(scale - realStep * globalTimeScaleDecreaseSpeed);
    } else if (scale < globalTimeScaleMax) {
        eng::Time::SetTimeScale(scale + realStep * globalTimeScaleIncreaseSpeed);
    }
}

// Returns the multiplier to 1 in a straight line over 0.72 seconds, with the camera zoom following
// the same value. From 0.4 it stands at 0.7 halfway. An earlier smoothing is killed first, so two
// of them never pull at the speed together.
void PlayerRunningState::SmoothRunningTimeScale() {
    curSmoothTween.Kill();
    const float from = RunMultiplier();
    curSmoothTween = eng::Tweens::To([from] { return from; },
                                     [this](float x) {
                                         SetRunMultiplier(x);
                                         ZoomHandle(x);
                                     },
                                     1.0f, 0.72f)
                         .SetEase(eng::Ease::Linear);
    if (PlayerCon* con = Con()) curSmoothTween.SetOwner(con->gameObject());
}

void PlayerRunningState::TrueSpeed() {
    const float from = RunMultiplier();
    // Decided once at the start, because the value nears 1 from one side: a run below 1 uses the
    // slow-down zoom throughout, one at or above 1 the speed-up zoom.
    const bool wasSlow = from < 1.0f;
    eng::TweenHandle tween = eng::Tweens::To([from] { return from; },
                                             [this, wasSlow](float x) {
                                                 SetRunMultiplier(x);
                                                 PlayerCon* con = Con();
                                                 PlayerCameraLink* cam =
                                                     con ? con->Camera() : nullptr;
                                                 if (cam == nullptr) return;
                                                 if (wasSlow)
                                                     cam->ZoomInOnSlowDown(x);
                                                 else
                                                     cam->ZoomourOnSpeedUp(x);
                                             },
                                             1.0f, 1.12f);
    if (PlayerCon* con = Con()) tween.SetOwner(con->gameObject());
}

void PlayerRunningState::EndRunningHandle() {
    if (PlayerCon* con = Con()) con->SwitchState(con->bonusState.get());
}

void PlayerRunningState::ExitState(PlayerCon& playerCon) {
    eng::Log::Debug("EXIT RUNNING STATE");
    if (eng::GameObject* trigger = playerCon.triggerEnemy.object()) trigger->SetActive(false);
    zeroScoreListener.Reset();
    PlayerInput::isInputLock = true;
    if (PlayerCameraLink* cam = playerCon.Camera()) {
        cam->SetCamFollow(false);
        cam->SetCamFarRangeMax(240.0f);
    }
    // The same state object can be entered again, so flags and sideways positions are cleared
    // here. A leftover isEndGame would make EndGameHandle ignore the next loss.
    isEndGame = false;
    isTripath = false;
    isKnockingBack = false;
    isSlowDown = false;
    targetSidePos = 0.0f;
    sidePos = 0.0f;
    curRunningTween.Kill();
    curSpeedupTween.Kill();
    curSlowDownTween.Kill();
}

void PlayerRunningState::EndGameHandle() {
    // Further calls in the same run do nothing, so one loss gives one set of events and one lose
    // screen.
    if (isEndGame) return;
    isEndGame = true;
    // Called before the failure count is read for the event below; keep this order.
    PlayerOutside::FailTimeIncrease();
    GameData* record = Record();
    const int level = record ? record->level : 0;
    PlayerOutside::LevelFail(std::to_string(level + 1), PlayerOutside::GetTimeFailed());
    Timer::Schedule(PlayerOutside::TaskHost(Con()), Variables::TIMER_END_GAME_CANVAS_APPEAR_LOOSE,
                    [] { PlayerOutside::OpenUI(UICanvasID::Lose); });
    const std::string charSkin = record ? std::string(EnumName(record->curAplhabet)) : "";
    const std::string ballSkin =
        record ? std::string(EnumString::DisplayName(record->curBall)) : "";
    // Uses the stored level, whereas the level fail event above adds 1 to it.
    PlayerOutside::GameEnd(std::to_string(level), "lose", PlayerOutside::PlayTime(), charSkin,
                           ballSkin);
}
