/*
 * Passes what the screens ask for on to the game's managers, which are looked up again on each
 * call, so a manager that appears or goes with a scene change is noticed without any setup here.
 * Sounds, vibration, adverts and analytics first tell the listener one line and then go to the
 * manager, so the trace also shows requests that no manager was there to carry out. Reading a
 * remote switch and scheduling or stopping a task tell nothing. The listener and its context are
 * the only state kept between calls.
 */
#include "screens/ScreenOutside.h"

#include <string>

#include "frame/AudioManager.h"
#include "frame/GameManager.h"
#include "frame/Timer.h"
#include "platform/core/ProcessState.h"
#include "services/AdsManager.h"
#include "services/FirebaseManager.h"
#include "services/MaxManager.h"

namespace ScreenOutside {

namespace {
// A plain function pointer with an untyped context. The context is not owned: it must stay alive
// until the listener is replaced or removed.
CallListener callListener = nullptr;
void* callContext = nullptr;
// Process-wide, unset when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kListenerKept = eng::ProcessState::Register(
    "ScreenOutside call listener", [] { SetCallListener(nullptr, nullptr); });
void Tell(const std::string& line) {
    // The line is only lent for the length of the call; a listener that wants to keep it has to
    // copy it.
    if (callListener != nullptr) callListener(callContext, line);
}
}  // namespace

void SetCallListener(CallListener listener, void* context) {
    callListener = listener;
    callContext = context;
}

void PlaySound(SoundType type) {
    Tell("sound " + std::string(EnumName(type)));
    if (AudioManager* audio = AudioManager::ins.Get()) audio->PlaySound(type);
}

void MakeVibrate(eng::HapticTypes kind) {
    // The kind is told as its number, unlike a sound, which is told by name.
    Tell("vibrate " + std::to_string(static_cast<int>(kind)));
    if (AudioManager* audio = AudioManager::ins.Get()) audio->MakeVibrate(kind);
}

void ShowRewardedAd(const std::string& nameEvent, std::function<void()> onReward,
                    std::function<void()> onFail) {
    Tell("rewarded " + nameEvent);
    if (AdsManager* ads = AdsManager::Ins.Get()) {
        // Both callbacks are handed over here, and the return keeps the fallback below from also
        // reporting a failure for an advert the manager has taken on.
        ads->ShowRewardedAd(nameEvent, std::move(onReward), std::move(onFail));
        return;
    }
    // Runs before ShowRewardedAd returns, so the caller must be ready for the answer by then. The
    // check matters: calling an empty std::function throws.
    if (onFail) onFail();
}

void ShowInterstitial(const std::string& placement, std::function<void()> onFinish) {
    Tell("interstitial " + placement);
    if (AdsManager* ads = AdsManager::Ins.Get()) {
        ads->ShowInterstitial(placement, std::move(onFinish));
        return;
    }
    // Without a manager the screen's next step runs inside this very call, not on a later frame.
    if (onFinish) onFinish();
}

void HideBanner() {
    Tell("banner hide");
    if (MaxManager* max = MaxManager::Ins.Get()) max->HideBanner();
}

void ReShowBanner() {
    Tell("banner reshow");
    if (MaxManager* max = MaxManager::Ins.Get()) max->ReShowBanner();
}

void ShowMRECsAds(eng::AdViewPosition position) {
    // Two positions are told by name; any other falls back to its number, so the line still tells
    // them apart.
    Tell(position == eng::AdViewPosition::Centered ? "mrec Centered"
         : position == eng::AdViewPosition::BottomCenter
             ? "mrec BottomCenter"
             : "mrec " + std::to_string(static_cast<int>(position)));
    if (MaxManager* max = MaxManager::Ins.Get()) max->ShowMRECsAds(position);
}

void UpgradeEvent(const std::string& type, int level) {
    Tell("analytics g_upgrade " + type + " " + std::to_string(level));
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->g_upgrade(type, level);
}

void UnlockCharacterEvent(const std::string& character) {
    Tell("analytics unlock_character " + character);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->unlock_character(character);
}

void UnlockAlphaEvent(bool viaAd, int money) {
    // With viaAd true and money 250 the line is "analytics unlock_alpha_with_ads 250".
    Tell(std::string("analytics ") +
         (viaAd ? "unlock_alpha_with_ads " : "unlock_alpha_with_cash ") + std::to_string(money));
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) {
        if (viaAd)
            fb->unlock_alpha_with_ads(money);
        else
            fb->unlock_alpha_with_cash(money);
    }
}

bool IsInterAlphabetExit() {
    AdsManager* ads = AdsManager::Ins.Get();
    // The null test comes first, so without a manager the flag is not read and the answer is
    // false.
    return ads != nullptr && ads->Inter_Alphabet_exit;
}

bool IsInterBallExit() {
    AdsManager* ads = AdsManager::Ins.Get();
    return ads != nullptr && ads->Inter_Ball_exit;
}

bool IsShowAdsInLv1_2() {
    AdsManager* ads = AdsManager::Ins.Get();
    // Its local default: adverts on the second and third level are allowed.
    return ads ? ads->isShowAdsInLv1_2 : true;
}

bool IsUnlockItemOnTrial() {
    AdsManager* ads = AdsManager::Ins.Get();
    return ads != nullptr && ads->Is_Unlock_Item_On_Trial;
}

int64_t BaseBallAddictionUnlockGap() {
    AdsManager* ads = AdsManager::Ins.Get();
    // No manager means a gap of 0.
    return ads ? ads->Base_Ball_Addiction_Unlock_Gap : 0;
}

eng::RoutineHandle Schedule(float delay, std::function<void()> task, eng::Component* fallback) {
    GameManager* gm = GameManager::ins.Get();
    // A manager that is already being destroyed is passed over as if there were none, and the task
    // goes to the fallback.
    eng::Component* host = gm != nullptr && !gm->IsDestroying() ? gm : fallback;
    return Timer::Schedule(host, delay, std::move(task));
}

void StopTask(eng::RoutineHandle handle, eng::Component* fallback) {
    // An empty handle is ignored, so a caller may stop a task it never scheduled.
    if (!handle) return;
    GameManager* gm = GameManager::ins.Get();
    // The host is chosen again by the same rule as in Schedule, so pass the same fallback that the
    // task was scheduled with.
    eng::Component* host = gm != nullptr && !gm->IsDestroying() ? gm : fallback;
    if (host != nullptr) host->StopRoutine(handle);
}

}  // namespace ScreenOutside
