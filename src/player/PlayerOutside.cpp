/*
 * Passes the player's requests on to the game-wide managers, looking the manager up at the moment
 * of the call, so no manager pointer is kept across a scene reload. Sound, effect, screen,
 * analytics and run-clock calls first describe themselves to an optional listener as one line of
 * text and then forward, so a trace shows the request even when no manager carries it out.
 * Questions such as the pause flag or the play time are answered without a line. The listener and
 * its context are the state held here, and they are shared by the whole process.
 */
#include "player/PlayerOutside.h"

#include "frame/AudioManager.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "presentation/Effect.h"
#include "presentation/EffectPool.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/FirebaseManager.h"

namespace PlayerOutside {

namespace {

// The context is handed back to the listener as given and is not owned here, so whoever sets it
// must keep it alive until the listener is replaced or removed.
CallListener callListener = nullptr;
void* callContext = nullptr;
// Process-wide, unset when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kListenerKept = eng::ProcessState::Register(
    "PlayerOutside call listener", [] { SetCallListener(nullptr, nullptr); });

// The line is built by the caller even when nobody listens; with no listener it is simply dropped.
void Tell(const std::string& line) {
    if (callListener != nullptr) callListener(callContext, line);
}

const char* HapticName(Haptic kind) {
    switch (kind) {
        case Haptic::MediumImpact:
            return "MediumImpact";
        case Haptic::HeavyImpact:
            return "HeavyImpact";
        case Haptic::Failure:
            return "Failure";
    }
    // Reached only by a value outside the enum, since the switch covers its three members.
    return "";
}

}  // namespace

void SetCallListener(CallListener listener, void* context) {
    callListener = listener;
    callContext = context;
}

void TellCall(const std::string& line) {
    Tell(line);
}

// Each call goes to its manager when the scene has one; without it (a bare test scene) the
// neutral answer is given. Either way the listener hears of it.

bool IsPause() {
    GameManager* gm = GameManager::ins.Get();
    return gm != nullptr && gm->IsPause;
}

// A manager already being destroyed is passed over, so new tasks do not land on a host about to
// vanish. The result is null when the fallback is null too, and callers must allow for that.
eng::Component* TaskHost(eng::Component* fallback) {
    if (GameManager* gm = GameManager::ins.Get())
        if (!gm->IsDestroying()) return gm;
    return fallback;
}

eng::RoutineHandle PLayCoroutine(std::unique_ptr<eng::Routine> routine, eng::Component* fallback) {
    if (GameManager* gm = GameManager::ins.Get()) return gm->PLayCoroutine(std::move(routine));
    // With no host the routine is destroyed unstarted as its owner goes out of scope, and the
    // caller gets an empty handle, which StopCoroutine ignores.
    if (fallback == nullptr) return {};
    return fallback->StartRoutine(std::move(routine));
}

void StopCoroutine(eng::RoutineHandle handle, eng::Component* fallback) {
    if (!handle) return;
    // The host is worked out again rather than stored with the handle, so pass the same fallback
    // that PLayCoroutine was given.
    if (eng::Component* host = TaskHost(fallback)) host->StopRoutine(handle);
}

void StartCounting() {
    Tell("game StartCounting");
    if (GameManager* gm = GameManager::ins.Get()) gm->StartCounting();
}

void FailTimeIncrease() {
    Tell("game FailTimeIncrease");
    if (GameManager* gm = GameManager::ins.Get()) gm->FailTimeIncrease();
}

int GetTimeFailed() {
    // The count is a static of the class, so it can be read without a manager in the scene.
    return GameManager::timeFailed;
}

float PlayTime() {
    GameManager* gm = GameManager::ins.Get();
    return gm ? gm->playTime : 0.0f;
}

void SetObstacleOneShot(bool isOneShot) {
    Tell(std::string("game IsObstacleOneShot ") + (isOneShot ? "true" : "false"));
    if (GameManager* gm = GameManager::ins.Get()) gm->IsObstacleOneShot = isOneShot;
}

bool IsSpeedUpOnRoad() {
    AdsManager* ads = AdsManager::Ins.Get();
    return ads != nullptr && ads->Is_Speed_Up_On_Road;
}

int SpeedUpOnRunningLevelThreshold() {
    AdsManager* ads = AdsManager::Ins.Get();
    // The 0 given without a manager does not switch anything on by itself, because IsSpeedUpOnRoad
    // is false in that case.
    return ads ? ads->Speed_up_on_running_level_threshold : 0;
}

bool IsOneShotObstacle() {
    AdsManager* ads = AdsManager::Ins.Get();
    return ads != nullptr && ads->Is_One_Shot_Obstacle;
}

void PlaySound(SoundType type) {
    Tell("sound " + std::string(EnumName(type)));
    if (AudioManager* audio = AudioManager::ins.Get()) audio->PlaySound(type);
}

void MakeVibrate(Haptic kind) {
    Tell(std::string("vibrate ") + HapticName(kind));
    AudioManager* audio = AudioManager::ins.Get();
    if (audio == nullptr) return;
    switch (kind) {
        case Haptic::MediumImpact:
            audio->MakeVibrate(eng::HapticTypes::MediumImpact);
            break;
        case Haptic::HeavyImpact:
            audio->MakeVibrate(eng::HapticTypes::HeavyImpact);
            break;
        case Haptic::Failure:
            audio->MakeVibrate(eng::HapticTypes::Failure);
            break;
    }
}

void PopEffect(EffectType type, const eng::Vector3& position, const eng::Quaternion& rotation,
               eng::Transform* charTrans, eng::Transform* targetTrans) {
    Tell("effect " + std::string(EnumName(type)));
    EffectPool* pool = EffectPool::ins.Get();
    if (pool == nullptr) return;
    Effect* effect = pool->Pop(type, position, rotation);
    // The pool may return no effect. Without charTrans the effect stays where it was popped;
    // targetTrans may be null on its own and is passed on as it is.
    if (effect != nullptr && charTrans != nullptr) effect->SetupEffect(charTrans, targetTrans);
}

void OpenUI(UICanvasID id) {
    Tell("ui OpenUI " + std::string(EnumName(id)));
    if (UIManager* ui = UIManager::ins.Get()) ui->OpenUI(id);
}

void LevelStart(const std::string& nameGame) {
    Tell("analytics level_start " + nameGame);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->level_start(nameGame);
}

void LevelCheckPointStart(const std::string& level) {
    Tell("analytics level_check_point_start " + level);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->level_check_point_start(level);
}

void GameStart(const std::string& level, const std::string& charSkin, const std::string& ballSkin) {
    Tell("analytics g_game_start " + level + " " + charSkin + " " + ballSkin);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get())
        fb->g_game_start(level, charSkin, ballSkin);
}

void LevelFail(const std::string& nameGame, int failcount) {
    Tell("analytics level_fail " + nameGame + " " + std::to_string(failcount));
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->level_fail(nameGame, failcount);
}

void GameEnd(const std::string& level, const std::string& status, float duration,
             const std::string& charSkin, const std::string& ballSkin) {
    // The duration is turned into text by a static helper, so the line can be written when there
    // is no analytics manager.
    Tell("analytics g_game_end " + level + " " + status + " " +
         FirebaseManager::RealText(duration) + " " + charSkin + " " + ballSkin);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get())
        fb->g_game_end(level, status, duration, charSkin, ballSkin);
}

}  // namespace PlayerOutside
