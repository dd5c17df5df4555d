#pragma once

// The game-wide services the screens call: sound and vibration, adverts, analytics and the game
// manager as the host of delayed tasks. Each call goes to its manager when the scene has one and
// gives the neutral answer otherwise (no sound; a rewarded advert that cannot be shown fails; an
// interstitial that cannot be shown finishes at once), so every screen also runs in a bare test
// scene.

#include <functional>
#include <string>

#include "frame/Enums.h"
#include "platform/api/IAdMediation.h"
#include "platform/api/IHaptics.h"
#include "platform/core/Routine.h"

namespace eng {
class Component;
}

namespace ScreenOutside {

void PlaySound(SoundType type);
void MakeVibrate(eng::HapticTypes kind);

// Rewarded advert: onReward after the reward was granted and the advert closed, onFail (may be
// empty) when none could be shown or it was closed early.
void ShowRewardedAd(const std::string& nameEvent, std::function<void()> onReward,
                    std::function<void()> onFail);
// Interstitial: onFinish (may be empty) runs exactly once, at once when none is shown.
void ShowInterstitial(const std::string& placement, std::function<void()> onFinish);
void HideBanner();
void ReShowBanner();
void ShowMRECsAds(eng::AdViewPosition position);

void UpgradeEvent(const std::string& type, int level);
// The character shop's events: "unlock_character" (the character's name),
// "unlock_alpha_with_cash" and "unlock_alpha_with_ads" (the money after it).
void UnlockCharacterEvent(const std::string& character);
void UnlockAlphaEvent(bool viaAd, int money);

// Remote switches (local defaults without an ads manager).
bool IsShowAdsInLv1_2();
bool IsUnlockItemOnTrial();
int64_t BaseBallAddictionUnlockGap();
bool IsInterAlphabetExit();
bool IsInterBallExit();

// A delayed task on the game manager (dropped by a reload); on `fallback` without one.
eng::RoutineHandle Schedule(float delay, std::function<void()> task, eng::Component* fallback);
void StopTask(eng::RoutineHandle handle, eng::Component* fallback);

// Every call above is also told to this listener as one line ("sound StoreClick",
// "rewarded Upgrade income", "interstitial Lose canvas", "banner hide", "mrec Centered",
// "analytics g_upgrade start_level 2"), for the simulator's trace and for tests. Null removes it.
using CallListener = void (*)(void* context, const std::string& line);
void SetCallListener(CallListener listener, void* context);

}  // namespace ScreenOutside
