/*
 * Drives the closing shot as two motions at once: a tween moves the controller's root to the far
 * end, while UpdateState steers the ball sideways inside it. EnterState subscribes to the
 * zero-score notice and then starts the shot. The shot ends when the score runs out, on arrival,
 * or at once if the map has no end point; these paths meet in EndGameHandle, which does its work
 * once per entry, updates the record and schedules the end canvas. ExitState clears the flags so
 * that the next entry can take the same path.
 */
#include "bonus/PlayerBonusState.h"

#include <cmath>
#include <string>

#include "bonus/BonusLinks.h"
#include "bonus/BonusOutside.h"
#include "bonus/BreakBlockBuilder.h"
#include "frame/AnimString.h"
#include "frame/EnumString.h"
#include "frame/GameData.h"
#include "frame/SceneLinks.h"
#include "frame/Timer.h"
#include "frame/Variables.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "player/Human.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"
#include "services/FirebaseManager.h"

namespace {

constexpr float kPowerOn = 0.01f;
constexpr float kShootFactorStart = 0.86f;
constexpr float kShootFactorEnd = 1.32f;
constexpr float kAnimSpeedStart = 2.82f;
constexpr float kStandJumpPower = 2.4f;
constexpr float kStandJumpTime = 0.84f;
constexpr int kEndOfFieldBlocks = 6;

// Angle in degrees between two directions; 0 when either has no length.
float AngleBetween(const eng::Vector3& a, const eng::Vector3& b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, and NaN
    // would fail the test for less than 90 in CheckBestDist.
    const float c = eng::Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

}  // namespace

// The zero-score listener goes with the state (and so with its controller).
PlayerBonusState::~PlayerBonusState() = default;

BonusMapLink* PlayerBonusState::map() {
    // The map the field was laid out on, else the scene's.
    if (BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get())
        if (BonusMapLink* field = builder->CurMap()) return field;
    return SceneLink<BonusMapLink>();
}
BonusLevelLink* PlayerBonusState::level() {
    return SceneLink<BonusLevelLink>();
}

void PlayerBonusState::EnterState(PlayerCon& playerCon) {
    eng::Log::Debug("ENTER BONUS STATE");
    reachedEnd = true;
    // Set before the rest, because MakeBallShoot and the end handlers reach the ball, the camera
    // and the root through it.
    player = &playerCon;
    zeroScoreListener =
        PlayerBalls::playerZeroScore.Listen([this] { PlayerBallZeroScoreHandle(); });

    PlayerBalls* ball = playerCon.playerBall.Get();
    if (ball != nullptr) ball->transform()->SetLocalRotation(eng::IdentityRotation());
    PlayerInput::SetLockState(true);
    PlayerInput::Reset();
    if (PlayerHudLink* hud = playerCon.Hud()) hud->DisableOnBonusState();

    // Starting the target at the ball's own x keeps the ball from sliding sideways before the
    // player steers.
    targetSidePos = ball ? ball->transform()->GetLocalPosition().x : 0.0f;
    curSidePos = targetSidePos;
    if (ball != nullptr) ball->PauseAnim(true);
    if (eng::Transform* powerUp = playerCon.powerUpEffectTrans.get())
        powerUp->SetRotation(playerCon.transform()->GetRotation());

    HumanHandle(playerCon);
    MakeBallShoot();
    if (PlayerCameraLink* cam = playerCon.Camera())
        cam->SetCam(CameraPositionType::CamBonusPos, eng::Ease::OutQuad, eng::Ease::OutQuad);
    const GameData* record = BonusOutside::Record();
    // Holds two things in turn: from here the saved record, which CheckBestDist compares with, and
    // once the shot ends this shot's distance, which EndGameHandle saves if it is greater.
    bestDist = record ? record->bestDist : 0.0f;
    if (playerCon.PowerTimeLeft > kPowerOn) eng::Time::SetTimeScale(Variables::POWER_UP_TIME_SCALE);
}

void PlayerBonusState::HumanHandle(PlayerCon& playerCon) {
    // The runner travels on its own follower beside the rig: stopping it leaves the character
    // at the field's entrance while the ball flies on.
    playerCon.runningState->curHumanFollowTween.Kill();
}

void PlayerBonusState::MakeBallShoot() {
    PlayerCon& con = *player;
    PlayerBalls* ball = con.playerBall.Get();
    if (ball != nullptr) {
        ball->SetBallSpeedUPeffect(true);
        ball->PauseAnim(false);
    }
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::HeavyImpact);
    PlayerOutside::PlaySound(SoundType::GlassBreak);

    BonusMapLink* field = map();
    if (eng::Transform* start = field ? field->EndStartPoint() : nullptr)
        PlayerOutside::PopEffect(EffectType::GlassPurple, start->GetPosition(),
                                 eng::IdentityRotation(), start, nullptr);
    if (BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get())
        if (eng::GameObject* glass = builder->gateGlass.object()) glass->SetActive(false);

    PlayerInput::SetLockState(false);
    isMovable = true;
    timer = 0.0f;

    eng::Transform* root = con.transform();
    eng::Transform* end = field ? field->EndEndPoint() : nullptr;
    if (end == nullptr) {
        // Nowhere to shoot to: the level still ends, where the ball is.
        eng::Log::Error("Bonus shot: the map has no end of the block field");
        isBallStop = true;
        MakeBallStop();
        EndGameHandle(false);
        return;
    }
    const eng::Vector3 target = end->GetPosition();
    // Speed-based, so the third argument is units per second, not seconds: 100 units at 20 would
    // take 5 s. The resulting length is read in OnStart, and AccelarateBall uses it as its own
    // length.
    curBallShootTween = eng::Tweens::Move(root, target, Variables::PLAYER_BALL_SHOOT_VELOCITY)
                            .SetSpeedBased()
                            .SetEase(eng::Ease::Linear)
                            .OnStart([this] {
                                shootDuration = curBallShootTween.Duration();
                                AccelarateBall();
                            })
                            .OnComplete([this] { ArriveHandle(); });

    const float duration =
        eng::Distance(root->GetPosition(), target) / Variables::PLAYER_BALL_SHOOT_VELOCITY;
    eng::Ref<eng::Animator> anim = ball ? ball->anim : eng::Ref<eng::Animator>();
    // Slows the animation from 2.82 to 1.0, mostly late in the shot: at half time InSine has
    // covered 0.29 of the change, leaving a speed of about 2.29. The animator is looked up through
    // its reference on each step, so a step after its removal does nothing.
    curAnimSpeedTween = eng::Tweens::To([] { return kAnimSpeedStart; },
                                        [anim](float speed) {
                                            if (eng::Animator* a = anim.Get()) a->speed = speed;
                                        },
                                        1.0f, duration)
                            .SetEase(eng::Ease::InSine)
                            .SetOwner(con.gameObject());
}

// Changes the time scale of the running move, not its target or length. With the linear curve the
// factor averages more than 1, so the ball arrives early: a nominal 10 s takes about 9.3 s, where
// 0.86t + 0.023t² reaches 10. The share of shootDuration passed to UpdateColor then ends near
// 0.93, not 1.
void PlayerBonusState::AccelarateBall() {
    curAccelarateTwen =
        eng::Tweens::To([] { return kShootFactorStart; },
                        [this](float factor) { curBallShootTween.SetTimeScale(factor); },
                        kShootFactorEnd, shootDuration)
            .SetEase(shootCurve)
            .SetOwner(player->gameObject());
}

void PlayerBonusState::UpdateState(PlayerCon& playerCon) {
    if (!isMovable) return;
    MoveSideWay(playerCon);
    CheckBestDist(playerCon);
    // The shot's duration is known from its first step on.
    if (BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get())
        builder->UpdateColor(shootDuration > 0.0f ? timer / shootDuration : 0.0f);
    timer += eng::Time::DeltaTime();
}

void PlayerBonusState::MoveSideWay(PlayerCon& playerCon) {
    PlayerBalls* ball = playerCon.playerBall.Get();
    if (ball == nullptr) return;
    // The stored target is clamped, not just the ball: otherwise a drag past the edge would pile
    // up and have to be undone before the ball turned back.
    targetSidePos = eng::Clamp(targetSidePos + PlayerInput::moveDist, -maxSideMove, maxSideMove);
    eng::Vector3 p = ball->transform()->GetLocalPosition();
    // Covers a share of the remaining gap each frame: at 60 frames a second and speed 12 that is
    // 0.2, so a gap of 1 shrinks to 0.8, then 0.64. The share is capped at 1, so a frame longer
    // than 1/12 s lands on the target and does not overshoot.
    p.x = eng::Lerp(p.x, targetSidePos, eng::Clamp01(eng::Time::DeltaTime() * sideMoveSpeed));
    curSidePos = p.x;
    ball->transform()->SetLocalPosition(p);
}

void PlayerBonusState::CheckBestDist(PlayerCon& playerCon) {
    BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get();
    PlayerBalls* ball = playerCon.playerBall.Get();
    if (builder == nullptr || ball == nullptr) return;
    if (isBest) {
        builder->SetFollow(playerCon.transform());
        return;
    }
    const eng::Vector3 origin = builder->transform()->GetPosition();
    const eng::Vector3 ballPos = ball->transform()->GetPosition();
    // Distance has no sign, so a ball still 30 units before the field would seem to beat a record
    // of 20. The flag is set once the ball is ahead of the builder, and stays set until ExitState.
    if (!isAngleRight) {
        angleCheck = AngleBetween(builder->transform()->Forward(), ballPos - origin);
        if (angleCheck < 90.0f) isAngleRight = true;
    }
    checkBest = eng::Distance(ballPos, origin);
    if (checkBest >= bestDist && isAngleRight) isBest = true;
}

// Measured in a straight line, sideways offset and height included. A missing builder or ball
// gives 0, which does not beat a record of 0 or more.
float PlayerBonusState::DistanceFromFieldStart() const {
    BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get();
    PlayerBalls* ball = player ? player->playerBall.Get() : nullptr;
    if (builder == nullptr || ball == nullptr) return 0.0f;
    return eng::Distance(ball->transform()->GetPosition(), builder->transform()->GetPosition());
}

void PlayerBonusState::PlayerBallZeroScoreHandle() {
    eng::Log::Debug(std::string("IS BALL STOP") + (isBallStop ? "True" : "False"));
    if (isBallStop) return;
    isBallStop = true;
    MakeBallStop();
    EndGameHandle(false);
}

// Stops the motion but neither sets isBallStop nor ends the game; the callers here do both around
// it. The distance must be stored before EndGameHandle, which compares it with the record.
void PlayerBonusState::MakeBallStop() {
    PlayerBalls* ball = player ? player->playerBall.Get() : nullptr;
    if (ball != nullptr) ball->PlayAnim(AnimString::TRIGGER_BALL_IDLE);
    isMovable = false;
    curBallShootTween.Kill();
    curAnimSpeedTween.Kill();
    curAccelarateTwen.Kill();
    if (ball != nullptr) {
        if (BallLabelLink* label = ball->Label()) label->Show(false);
        ball->MakeBallBounce();
        ball->SetBallSpeedUPeffect(false);
    }
    bestDist = DistanceFromFieldStart();
    if (BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get()) builder->SetUnfollow();
}

// Measures the distance before EndGameHandle compares it and before the jump moves the ball. On
// this path isBallStop stays false; a late zero-score notice is shut out by EndGameHandle dropping
// the listener.
void PlayerBonusState::ArriveHandle() {
    bestDist = DistanceFromFieldStart();
    if (BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get()) builder->SetUnfollow();
    EndGameHandle(true);
    isMovable = false;
    if (PlayerBalls* ball = player ? player->playerBall.Get() : nullptr) {
        if (BallLabelLink* label = ball->Label()) label->Show(false);
        ball->SetBallSpeedUPeffect(false);
    }
}

void PlayerBonusState::EndGameHandle(bool isReachEnd) {
    if (isEndGame) return;
    isEndGame = true;
    eng::Time::SetTimeScale(1.0f);
    zeroScoreListener.Reset();

    GameData fallback;
    GameData* record = BonusOutside::Record();
    // Without a record the level still ends: reads give the defaults, and writes go to the local
    // copy, lost on return.
    GameData& data = record ? *record : fallback;
    const std::string levelText = std::to_string(data.level);
    // Levels count from 0 in the data: the first is "0" in levelText and "1" in levelName, so the
    // two are not interchangeable in the calls below.
    const std::string levelName = std::to_string(data.level + 1);
    const float playTime = PlayerOutside::PlayTime();

    BonusOutside::LevelAchieved(levelName);
    if (bestDist > data.bestDist) data.bestDist = bestDist;
    BonusOutside::LevelComplete(levelName, static_cast<int>(std::floor(playTime)));
    eng::Log::Warning("TIME Play " + FirebaseManager::RealText(playTime));
    BonusOutside::ResetTimeFailed();

    bool seen = false;
    for (int32_t done : data.levelCheckPointEnd)
        if (done == data.level) seen = true;
    // A level is noted once. Below 10 it is reported with a leading zero, 7 as "07"; from 10 on
    // only multiples of five are, so 15 is reported while 12 is just noted.
    if (!seen) {
        data.levelCheckPointEnd.push_back(data.level);
        if (data.level < 10)
            BonusOutside::LevelCheckPointEnd("0" + levelText);
        else if (data.level % 5 == 0)
            BonusOutside::LevelCheckPointEnd(levelText);
    }

    PlayerOutside::GameEnd(levelText, "win", playTime, std::string(EnumName(data.curAplhabet)),
                           std::string(EnumString::DisplayName(data.curBall)));
    // A stop among the blocks is reckoned now. After an arrival the reckoning waits for the ball's
    // landing, when the end-of-field blocks have been added.
    if (!isReachEnd) BonusOutside::CalculateEndgame(level());

    Timer::Schedule(PlayerOutside::TaskHost(player),
                    isReachEnd ? Variables::TIMER_END_GAME_CANVAS_APPEAR_WIN
                               : Variables::TIMER_END_GAME_CANVAS_APPEAR_LOOSE,
                    [] { OpenCanvas(); });
    if (!isReachEnd) return;

    PlayerBalls* ball = player ? player->playerBall.Get() : nullptr;
    BonusMapLink* field = map();
    eng::Transform* stand = field ? field->StandPoint() : nullptr;
    if (ball != nullptr && stand != nullptr) {
        eng::Tweens::Jump(ball->transform(), stand->GetPosition(), kStandJumpPower, 1,
                          kStandJumpTime)
            .SetEase(eng::Ease::Linear)
            .OnComplete([this] {
                if (PlayerBalls* b = player->playerBall.Get()) {
                    b->PlayAnim(AnimString::TRIGGER_BALL_IDLE);
                    b->SetBallEffect(PlayerBallEffectBonus::Normal);
                }
                player->runningState->curPowerTween.Kill();
                if (BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get())
                    builder->SplashMoney();
                BonusOutside::PlayWinning();
                BonusLevelLink* lv = level();
                BonusOutside::BallReachEndStageHandle(lv);
                BonusOutside::AddBreakBlock(lv, kEndOfFieldBlocks);
                BonusOutside::CalculateEndgame(lv);
            });
    } else {
        eng::Log::Error("Bonus shot: the map has no stand point after the block field");
    }
    if (PlayerCameraLink* cam = player ? player->Camera() : nullptr)
        cam->SetCam(CameraPositionType::CamEndingPos, eng::Ease::InSine, eng::Ease::InSine);
    BonusOutside::PlayerReachEnd(levelText);
}

// Level 0, or no record, shows no ad; level 1 depends on the BonusOutside switch; from level 2 on
// the answer is yes.
bool PlayerBonusState::CheckShowAds() {
    const GameData* record = BonusOutside::Record();
    const int lv = record ? record->level : 0;
    if (lv == 0) return false;
    if (lv == 1 && !BonusOutside::IsShowAdsInLv1_2()) return false;
    return true;
}

void PlayerBonusState::OpenCanvas() {
    if (CheckShowAds()) {
        // With an ad the canvas is opened by the callback, hence the return: going on would open
        // it here as well.
        BonusOutside::ShowInterstitial("End game ",
                                       [] { BonusOutside::CloseAllAndOpen(UICanvasID::EndGame); });
        return;
    }
    BonusOutside::CloseAllAndOpen(UICanvasID::EndGame);
}

void PlayerBonusState::ExitState(PlayerCon& playerCon) {
    eng::Log::Debug("EXIT BONUS STATE");
    if (PlayerBalls* ball = playerCon.playerBall.Get())
        ball->PlayAnim(AnimString::TRIGGER_BALL_IDLE);
    PlayerInput::SetLockState(true);
    curAnimSpeedTween.Kill();
    curBallShootTween = eng::TweenHandle();
    zeroScoreListener.Reset();
    // Left set, these would spoil the next entry: isEndGame makes EndGameHandle return at once,
    // and isBest would have the bar follow from the first frame. reachedEnd is kept.
    isBallStop = false;
    isEndGame = false;
    isMovable = false;
    isBest = false;
    isAngleRight = false;
}
