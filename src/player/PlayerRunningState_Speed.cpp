// Changes of the run multiplier: speed-ups, the power boost, slow-downs, knock-backs, the
// three-way path, and the death of the ball.

#include <cmath>
#include <memory>

#include "frame/AnimString.h"
#include "frame/DataManager.h"
#include "frame/Variables.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "player/Human.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"

namespace {

// A ratio, because the multiplier scales a tween already running at road speed. On a side road the
// same ratio applies to the branch's own base speed.
constexpr float SPEED_UP_MULTIPLIER =
    Variables::ROAD_MOVE_FORWARD_FAST_SPEED / Variables::ROAD_MOVE_FORWARD_SPEED;
constexpr float POWER_BOOST_MULTIPLIER = 1.8f;
constexpr float SLOW_DOWN_MULTIPLIER =
    Variables::ROAD_MOVE_FORWARD_SLOW_SPEED / Variables::ROAD_MOVE_FORWARD_SPEED;

PlayerBalls* Ball() {
    PlayerCon* con = PlayerCon::ins.Get();
    return con ? con->playerBall.Get() : nullptr;
}

void SpeedUpEffect(bool isOn) {
    if (PlayerBalls* ball = Ball()) ball->SetBallSpeedUPeffect(isOn);
}

// During a boost PowerTimeLeft holds the remaining fraction, from 1 down to 0, so the last
// hundredth of the boost already counts as over.
bool PowerBoostActive() {
    PlayerCon* con = PlayerCon::ins.Get();
    return con != nullptr && con->PowerTimeLeft > 0.01f;
}

}  // namespace

// Ignored during a knock-back or a power boost. A repeated speed-up restarts the clock, while the
// multiplier carries on from its present value.
void PlayerRunningState::Speedup(float duration) {
    eng::Log::Debug("SPEED UP");
    if (isKnockingBack || PowerBoostActive()) return;
    curSpeedupTween.Kill();
    // Killing a slow-down also runs its kill action, which clears isSlowDown. Left alive, it would
    // pull the multiplier down while this one pushes it up.
    curSlowDownTween.Kill();
    curSmoothTween.Kill();
    SpeedUpEffect(true);
    // The tween is only the clock of the speed-up; the multiplier climbs at its own rate.
    const float from = RunMultiplier();
    curSpeedupTween =
        eng::Tweens::To([from] { return from; }, [](float) {}, SPEED_UP_MULTIPLIER, duration)
            .OnUpdate([this] {
                const float m = RunMultiplier();
                if (m >= SPEED_UP_MULTIPLIER) return;
                // At 2.19 per second a frame of 0.02 s adds about 0.044. The sum is not clamped,
                // so the last step may pass the cap by less than one such step.
                const float next = m + eng::Time::DeltaTime() * speedupAccelarate;
                SetRunMultiplier(next);
                ZoomHandle(next);
            })
            .OnComplete([this] {
                SmoothRunningTimeScale();
                SpeedUpEffect(false);
            });
    if (PlayerCon* con = Con()) curSpeedupTween.SetOwner(con->gameObject());
}

void PlayerRunningState::PowerBoost() {
    eng::Log::Debug("POWER BOOST");
    PlayerCon* con = Con();
    if (curKnockBack) {
        PlayerOutside::StopCoroutine(curKnockBack, con);
        curKnockBack = {};
    }
    curSpeedupTween.Kill();
    curSlowDownTween.Kill();
    curSmoothTween.Kill();
    PlayerOutside::SetObstacleOneShot(false);
    if (con == nullptr) return;
    con->IsPowerUpOnOrb = false;
    if (PlayerBalls* ball = con->playerBall.Get())
        ball->SetBallEffect(PlayerBallEffectBonus::Booster);
    // Set at once so that PowerBoostActive can answer yes before the tween's first update, which
    // then replaces the value with a fraction.
    con->PowerTimeLeft = con->PowerTime();
    PlayerOutside::PlaySound(SoundType::SpeedBoost);
    SpeedUpEffect(true);
    curPowerTween.Kill();
    // One linear value from 1 to 0 drives the power bar, PowerTimeLeft and the climb of the
    // multiplier. With a power time of 5 s, x is 0.6 after 2 s.
    curPowerTween = eng::Tweens::To([] { return 1.0f; },
                                    [this](float x) {
                                        if (PlayerHudLink* hud = canvasGameplay())
                                            hud->UpdatePowerValueNoSmooth(x);
                                        if (PlayerCon* c = Con()) c->PowerTimeLeft = x;
                                        const float m = RunMultiplier();
                                        // From a multiplier of 1.0 the climb to 1.8 takes about
                                        // 0.37 s at 2.19 per second; after that only the bar and
                                        // the time left keep changing.
                                        if (m >= POWER_BOOST_MULTIPLIER) return;
                                        const float next =
                                            m + eng::Time::DeltaTime() * speedupAccelarate;
                                        SetRunMultiplier(next);
                                        ZoomHandle(next);
                                    },
                                    0.0f, con->PowerTime())
                        .SetEase(eng::Ease::Linear)
                        .SetOwner(con->gameObject())
                        .OnComplete([this] {
                            SmoothRunningTimeScale();
                            SpeedUpEffect(false);
                            // The setting is asked for again when the boost ends rather than
                            // remembered from its start.
                            PlayerOutside::SetObstacleOneShot(PlayerOutside::IsOneShotObstacle());
                            if (PlayerCon* c = Con()) {
                                c->IsPowerUpOnOrb = true;
                                if (PlayerBalls* ball = c->playerBall.Get())
                                    ball->SetBallEffect(PlayerBallEffectBonus::Normal);
                            }
                        });
}

void PlayerRunningState::IncreasePowerBar(float value) {
    curPower += value;
    PlayerCon* con = Con();
    PlayerMapLink* map = con ? con->CurMap() : nullptr;
    const float maxPower = map ? map->MaxPower() : 100.0f;
    // A maximum of zero or less counts as a full bar, which avoids the division and triggers the
    // boost with the next gain.
    const float percent = eng::Clamp01(maxPower > 0.0f ? curPower / maxPower : 1.0f);
    if (PlayerHudLink* hud = canvasGameplay()) hud->UpdatePowerValue(percent);
    // With a maximum of 100, a power of 99.5 is already enough. Going from 95 by 10 clamps to 1
    // and fires too; the surplus 5 is lost, since the bar restarts from zero.
    if (percent > 0.99f) {
        PowerBoost();
        curPower = 0.0f;
    }
}

void PlayerRunningState::SlowDown(float duration) {
    eng::Log::Debug("SLOW DOWN");
    // Unlike a speed-up, a slow-down that is still running is neither restarted nor extended by
    // another one.
    if (isKnockingBack || PowerBoostActive() || curSlowDownTween) return;
    eng::Log::Debug("TRuE SLOW DOWN");
    curSpeedupTween.Kill();
    curSmoothTween.Kill();
    SpeedUpEffect(false);
    isSlowDown = true;
    const float from = RunMultiplier();
    // The kill action runs after completion too; it must forget only its own tween, never one
    // started since.
    auto self = std::make_shared<eng::TweenHandle>();
    // The callbacks are made before the tween's handle exists, so they share a slot that is filled
    // at the end of the method. Capturing the handle by value here would freeze it while still
    // empty.
    auto forget = [this, self] {
        if (curSlowDownTween == *self) {
            curSlowDownTween = {};
            isSlowDown = false;
        }
    };
    curSlowDownTween =
        eng::Tweens::To([from] { return from; }, [](float) {}, SLOW_DOWN_MULTIPLIER, duration)
            .OnUpdate([this] {
                const float m = RunMultiplier();
                if (m <= SLOW_DOWN_MULTIPLIER) return;
                // As in Speedup, the tween only keeps time: the multiplier falls by 2.99 per
                // second, about 0.06 in a frame of 0.02 s, until it reaches the slow value.
                const float next = m - eng::Time::DeltaTime() * slowdownAccelarate;
                SetRunMultiplier(next);
                ZoomHandle(next);
            })
            .OnComplete([this, forget] {
                SmoothRunningTimeScale();
                // The kill action may call this again afterwards; by then the member no longer
                // equals the stored handle, so the second call does nothing.
                forget();
            })
            .OnKill(forget);
    if (slownDownCurve.Length() > 0) curSlowDownTween.SetEase(slownDownCurve);
    if (PlayerCon* con = Con()) curSlowDownTween.SetOwner(con->gameObject());
    *self = curSlowDownTween;
}

// A hit during a knock-back stops the running routine and starts it over from full backward speed.
void PlayerRunningState::KnockBack() {
    PlayerCon* con = Con();
    if (curKnockBack) {
        PlayerOutside::StopCoroutine(curKnockBack, con);
        curKnockBack = {};
    }
    // The camera zooms back only for the first of several overlapping hits. The multiplier is read
    // now, before the routine's first step makes it negative.
    if (!isKnockingBack && con != nullptr)
        if (PlayerCameraLink* cam = con->Camera()) cam->ZoomToRoot(RunMultiplier());
    SpeedUpEffect(false);
    curKnockBack = PlayerOutside::PLayCoroutine(ie_HitObstacleHandle(), con);
}

// The function is called anew for each step, so the phase lives on the heap to survive between
// calls; the elapsed time is kept in the member timer.
std::unique_ptr<eng::Routine> PlayerRunningState::ie_HitObstacleHandle() {
    enum class Phase { Start, Backward, Recovery };
    auto phase = std::make_shared<Phase>(Phase::Start);
    eng::Ref<PlayerCon> owner = Con();
    return std::make_unique<eng::FunctionRoutine>([this, phase, owner]() -> eng::Yield {
        // The state lives with its controller; a routine hosted elsewhere stops with it.
        if (!owner) return eng::Yield::Done();
        if (*phase == Phase::Start) {
            // Set on the first step, not when the routine is created. From here until recovery
            // ends, Speedup and SlowDown are refused.
            isKnockingBack = true;
            timer = 0.0f;
            curSlowDownTween.Kill();
            curSpeedupTween.Kill();
            SpeedUpEffect(false);
            *phase = Phase::Backward;
        }
        if (*phase == Phase::Backward) {
            if (timer < 0.52f) {
                // A negative multiplier runs the road tweens backwards. The square root makes the
                // push fade quickly at first: at 0.13 s the ratio is 0.25, its root 0.5, and the
                // multiplier -0.75, where a straight line would give -1.075.
                SetRunMultiplier(eng::Lerp(-1.4f, -0.1f, std::sqrt(timer / 0.52f)));
                timer += eng::Time::DeltaTime();
                return eng::Yield::NextFrame();
            }
            // No yield here: the first recovery step follows in the same call, so no frame passes
            // without a multiplier being set.
            timer = 0.0f;
            *phase = Phase::Recovery;
        }
        if (timer < 0.22f) {
            // Climbs evenly from where the push ended; halfway, at 0.11 s, the multiplier is 0.45.
            SetRunMultiplier(eng::Lerp(-0.1f, 1.0f, timer / 0.22f));
            timer += eng::Time::DeltaTime();
            return eng::Yield::NextFrame();
        }
        isKnockingBack = false;
        // The last interpolated step stops short of 1, so the exact value is set at the end.
        SetRunMultiplier(1.0f);
        return eng::Yield::Done();
    });
}

void PlayerRunningState::PlayerBallZeroScoreHandle() {
    eng::Log::Debug("AA  BAll Runnog Death");
    EndGameHandle();
    // The global time scale multiplies the run's own speed, so it is put back to 1 for the death
    // to play at normal pace.
    eng::Time::SetTimeScale(1.0f);
    PlayerCon* con = Con();
    if (curKnockBack) {
        PlayerOutside::StopCoroutine(curKnockBack, con);
        curKnockBack = {};
    }
    // With both road tweens gone, neither the rig nor the runner's holder is carried further along
    // the road.
    curRunningTween.Kill();
    curHumanFollowTween.Kill();
    SetTripathState(false, 2);
    if (con != nullptr) {
        if (PlayerBalls* ball = con->playerBall.Get()) ball->MakeBallDeath();
        if (Human* runner = con->human.Get()) runner->PlayAnim(AnimString::TRIGGER_HUMAN_DIE);
        if (PlayerCameraLink* cam = con->Camera()) cam->CameraShake(0.22f);
    }
    PlayerInput::isInputLock = true;
    // MoveSideWay adds moveDist to the target on each call, so a leftover value would keep the
    // ball drifting after the lock.
    PlayerInput::moveDist = 0.0f;
    PlayerOutside::PlaySound(SoundType::Crash);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::Failure);
    zeroScoreListener.Reset();
}

// On entry the timed speed changes are killed because TripathHandle sets the multiplier itself
// each time it runs. The tick timer restarts both ways, so a new path begins with a full interval.
void PlayerRunningState::SetTripathState(bool isOnTripath, int truePathHalf) {
    truePath = truePathHalf;
    subTimer = 0.0f;
    isTripath = isOnTripath;
    if (isOnTripath) {
        curSpeedupTween.Kill();
        curSlowDownTween.Kill();
        curSmoothTween.Kill();
    } else {
        SpeedUpEffect(false);
        // Once the game has ended, leaving the path no longer touches the speed through TrueSpeed.
        if (!isEndGame) TrueSpeed();
    }
}

void PlayerRunningState::SwitchTripathTruePath() {
    // Swaps the halves 1 and 2 as numbered by CheckBallPos; the initial 0 becomes 1.
    truePath = truePath == 1 ? 2 : 1;
}

void PlayerRunningState::TripathHandle(PlayerCon& playerCon) {
    // Score changes once per interval, up by one orb unit on the true half and down by one on the
    // other. The timer restarts from zero without keeping the excess, so ticks come slightly later
    // than the nominal interval.
    if (subTimer > Variables::PLAYER_BALL_TRIPATH_TICK_OFFSET) {
        const int half = CheckBallPos(playerCon);
        if (PlayerBalls* ball = playerCon.playerBall.Get()) {
            const int amount = ball->OrbUnit();
            ball->UpdateScore(half == truePath ? amount : -amount);
        }
        subTimer = 0.0f;
    } else {
        subTimer += eng::Time::DeltaTime();
    }
    const bool onTrue = CheckBallPos(playerCon) == truePath;
    const float target = onTrue ? Variables::TRIPATH_FAST_SPEED : Variables::TRIPATH_SLOW_SPEED;
    // Closes a share of the remaining gap instead of a fixed step: with 1.82 and a frame of 0.02 s
    // that is 3.64 percent, so the speed changes fast at first and then levels off.
    const float m = eng::Lerp(RunMultiplier(), target, eng::Time::DeltaTime() * accelarate);
    SetRunMultiplier(m);
    ZoomHandle(m);
    SpeedUpEffect(onTrue);
}
