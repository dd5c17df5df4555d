/*
 * Switches a rewarded-advert button between a usable look and a waiting look as adverts come and
 * go. OnEnable starts a repeating poll that compares isAds, the latest readiness, with isAdsOld,
 * the look last applied, and calls Ads or NotAds only when they differ. Remove ends this by
 * resetting the icon and destroying the component.
 */
#include "services/CheckAdsReward.h"

#include <exception>

#include "frame/Yielders.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/MaxManager.h"
#include "services/OutsideServices.h"

namespace {

// Native size only for a sprite whose size is known: headless, sprites have none, and the
// button keeps its authored size.
void NativeSize(eng::Image* image) {
    if (image == nullptr) return;
    if (eng::UiSystem::Current().GetSpriteSize(image->sprite)) image->SetNativeSize();
}

bool RewardedReady() {
    const bool online = OutsideServices::Reachability().IsReachable();
    MaxManager* max = MaxManager::Ins.Get();
    AdsManager* ads = AdsManager::Ins.Get();
    // A marketing build counts as ready even offline; otherwise a missing manager means not ready.
    return (online && max != nullptr && max->isRewardedVideoAvailable()) ||
           (ads != nullptr && ads->isMkt);
}

}  // namespace

void CheckAdsReward::OnEnable() {
    if (!canvasGroup.Get()) {
        eng::CanvasGroup* group = GetComponent<eng::CanvasGroup>();
        canvasGroup = group ? group : gameObject()->AddComponent<eng::CanvasGroup>();
    }
    isLoadNeeded = true;
    // The two flags start out different on purpose: the first poll sees a change and applies the
    // waiting look.
    isAds = false;
    isAdsOld = true;
    StartRoutine(eng::Routines::Sequence().Loop([this]() -> std::optional<eng::Yield> {
        Poll();
        return Yielders::Get(kPollSeconds);
    }));
}

void CheckAdsReward::Poll() {
    if (!imgIconAds.Get()) return;
    if (isLoadNeeded) {
        if (isAds != isAdsOld) {
            isAdsOld = isAds;
            if (isAds)
                Ads();
            else
                NotAds();
        }
        // Readiness is read after the comparison, so it shows at the next poll. With an advert
        // ready from the start, poll one applies NotAds and sets isAds to true, and poll two, 0.5
        // s later, applies Ads.
        isAds = RewardedReady();
    } else {
        Ads();
    }
}

void CheckAdsReward::ResetIcon() {
    // The spin must end before the angle is set, or it would turn the icon away from upright
    // again.
    curSpinTween.Kill();
    if (eng::Image* icon = imgIconAds.Get()) icon->transform()->SetLocalEulerAngles({0, 0, 0});
}

void CheckAdsReward::Ads() {
    try {
        if (eng::CanvasGroup* group = canvasGroup.Get()) {
            group->interactable = true;
            group->alpha = 1.0f;
        }
        NativeSize(imgIconAds.Get());
        ResetIcon();
        if (eng::Image* background = btnImg.Get()) background->sprite = imgOn;
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Error: ") + e.what());
    }
}

void CheckAdsReward::NotAds() {
    try {
        if (eng::CanvasGroup* group = canvasGroup.Get()) {
            group->interactable = false;
            group->alpha = 1.0f;
        }
        eng::Image* icon = imgIconAds.Get();
        NativeSize(icon);
        if (icon == nullptr) return;
        // An earlier spin is killed so that two tweens do not drive the same icon. The new one
        // makes a full turn of 360 degrees every 2 seconds at even speed, without end.
        curSpinTween.Kill();
        curSpinTween = eng::Tweens::LocalRotate(icon->transform(), {0, 0, -360.0f}, kSpinSeconds,
                                                eng::RotateMode::FastBeyond360)
                           .SetEase(eng::Ease::Linear)
                           .SetLoops(-1, eng::LoopType::Restart)
                           .SetPresentationOnly();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Error: ") + e.what());
    }
}

void CheckAdsReward::Remove() {
    ResetIcon();
    NativeSize(imgIconAds.Get());
    if (eng::CanvasGroup* group = canvasGroup.Get()) {
        // Input is restored before the group is destroyed, so the button is not left blocked. The
        // group goes even if it was on the object before OnEnable.
        group->interactable = true;
        eng::Destroy(group);
    }
    eng::Destroy(this);
}
