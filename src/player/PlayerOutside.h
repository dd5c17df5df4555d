#pragma once

// The game-wide services the player calls: the game manager (pause, task host, run clock and
// flags), sound and vibration, the effect pool, the screen manager, the remote switches and the
// analytics events of a run. Everything the player asks of them goes through here, in one place,
// so the player's own code reads as the game's rules and the wiring to each manager is one call.

#include <memory>
#include <string>

#include "frame/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace eng {
class Transform;
}

namespace PlayerOutside {

enum class Haptic { MediumImpact, HeavyImpact, Failure };

// Game manager.
bool IsPause();
// Host of the run's delayed tasks and waiting routines: the game manager when the scene has one,
// so that a scene reload drops them; otherwise the given fallback host.
eng::Component* TaskHost(eng::Component* fallback);
eng::RoutineHandle PLayCoroutine(std::unique_ptr<eng::Routine> routine, eng::Component* fallback);
void StopCoroutine(eng::RoutineHandle handle, eng::Component* fallback);
void StartCounting();
void FailTimeIncrease();
int GetTimeFailed();
float PlayTime();
void SetObstacleOneShot(bool isOneShot);

// Remote switches.
bool IsSpeedUpOnRoad();
int SpeedUpOnRunningLevelThreshold();
bool IsOneShotObstacle();

// Sound, vibration, effects, screens.
void PlaySound(SoundType type);
void MakeVibrate(Haptic kind);
// The effect is attached (SetupEffect) to charTrans and targetTrans when charTrans is given.
void PopEffect(EffectType type, const eng::Vector3& position, const eng::Quaternion& rotation,
               eng::Transform* charTrans = nullptr, eng::Transform* targetTrans = nullptr);
void OpenUI(UICanvasID id);

// Analytics of a run.
void LevelStart(const std::string& nameGame);
void LevelCheckPointStart(const std::string& level);
void GameStart(const std::string& level, const std::string& charSkin, const std::string& ballSkin);
void LevelFail(const std::string& nameGame, int failcount);
void GameEnd(const std::string& level, const std::string& status, float duration,
             const std::string& charSkin, const std::string& ballSkin);

}  // namespace PlayerOutside

namespace PlayerOutside {
// Every call above that reaches (or would reach) a manager is also told to this listener as one
// line ("sound CollectOrb", "analytics level_fail 1 1", ...), for the simulator's trace and for
// tests. Null removes it.
using CallListener = void (*)(void* context, const std::string& line);
void SetCallListener(CallListener listener, void* context);
// Tells the listener about a call made on the player's behalf elsewhere (the bonus stage).
void TellCall(const std::string& line);
}  // namespace PlayerOutside
