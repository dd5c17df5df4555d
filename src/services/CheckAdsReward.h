#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace eng {
class CanvasGroup;
class Image;
}  // namespace eng

// On every rewarded-advert button: while no rewarded advert is ready the button is greyed out
// of use and its advert icon spins; once one is ready it is a plain button again. Polled every
// 0.5 s of game time while the button is switched on.
class CheckAdsReward : public eng::Component {
public:
    static constexpr float kPollSeconds = 0.5f;
    static constexpr float kSpinSeconds = 2.0f;

    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Image> imgIconAds;
    eng::Ref<eng::Image> btnImg;  // optional
    std::string imgOn;            // background sprite shown while an advert is ready
    bool isLoadNeeded = true;
    bool isAds = false;
    bool isAdsOld = true;

    void OnEnable() override;

    // The available look.
    void Ads();
    // The unavailable look: not interactable, icon spinning.
    void NotAds();
    // Makes the button a plain one for good.
    void Remove();

private:
    void Poll();
    void ResetIcon();
    eng::TweenHandle curSpinTween;
};
