#include "player/PlayerOutside.h"

#include "platform/core/Engine.h"

namespace PlayerOutside {

namespace {

CallListener callListener = nullptr;
void* callContext = nullptr;

void Tell(const std::string& line) {
    if (callListener != nullptr) callListener(callContext, line);
}

const char* HapticName(Haptic kind) {
    switch (kind) {
        case Haptic::MediumImpact: return "MediumImpact";
        case Haptic::HeavyImpact: return "HeavyImpact";
        case Haptic::Failure: return "Failure";
    }
    return "";
}

}  // namespace

void SetCallListener(CallListener listener, void* context) {
    callListener = listener;
    callContext = context;
}

// The game manager, the audio manager, the effect pool, the screen manager, the ads manager and
// the analytics facade are wired in here as each of them joins the scene; until then a call
// reaches only the listener and the neutral answer is given.

bool IsPause() { return false; }

eng::Component* TaskHost(eng::Component* fallback) { return fallback; }

eng::RoutineHandle PLayCoroutine(std::unique_ptr<eng::Routine> routine, eng::Component* fallback) {
    eng::Component* host = TaskHost(fallback);
    if (host == nullptr) return {};
    return host->StartRoutine(std::move(routine));
}

void StopCoroutine(eng::RoutineHandle handle, eng::Component* fallback) {
    if (!handle) return;
    if (eng::Component* host = TaskHost(fallback)) host->StopRoutine(handle);
}

void StartCounting() { Tell("game StartCounting"); }
void FailTimeIncrease() { Tell("game FailTimeIncrease"); }
int GetTimeFailed() { return 0; }
float PlayTime() { return 0.0f; }
void SetObstacleOneShot(bool isOneShot) {
    Tell(std::string("game IsObstacleOneShot ") + (isOneShot ? "true" : "false"));
}

bool IsSpeedUpOnRoad() { return false; }
int SpeedUpOnRunningLevelThreshold() { return 0; }
bool IsOneShotObstacle() { return false; }

void PlaySound(SoundType type) { Tell("sound " + std::string(EnumName(type))); }
void MakeVibrate(Haptic kind) { Tell(std::string("vibrate ") + HapticName(kind)); }
void PopEffect(EffectType type, const eng::Vector3&, const eng::Quaternion&) {
    Tell("effect " + std::string(EnumName(type)));
}
void OpenUI(UICanvasID id) { Tell("ui OpenUI " + std::string(EnumName(id))); }

void LevelStart(const std::string& nameGame) { Tell("analytics level_start " + nameGame); }
void LevelCheckPointStart(const std::string& level) {
    Tell("analytics level_check_point_start " + level);
}
void GameStart(const std::string& level, const std::string& charSkin, const std::string& ballSkin) {
    Tell("analytics g_game_start " + level + " " + charSkin + " " + ballSkin);
}
void LevelFail(const std::string& nameGame, int failcount) {
    Tell("analytics level_fail " + nameGame + " " + std::to_string(failcount));
}
void GameEnd(const std::string& level, const std::string& status, const std::string& duration,
             const std::string& charSkin, const std::string& ballSkin) {
    Tell("analytics g_game_end " + level + " " + status + " " + duration + " " + charSkin + " " +
         ballSkin);
}

}  // namespace PlayerOutside
