// The rewarded-advert button's look while no advert is ready.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "services/CheckAdsReward.h"

namespace {

// The icon's spin only poses what is drawn: a headless run leaves the icon as it stands, and
// greys the button out of use all the same.
TEST(CheckAdsReward, WithNoAdvertReadyTheIconSpinsWhereverItIsDrawn) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        eng::Engine engine;
        engine.SetPresentationPaused(!drawn);
        eng::GameObject* button = engine.CreateGameObject("Button");
        eng::Image* icon =
            engine.CreateGameObject("Icon", button->transform())->AddComponent<eng::Image>();
        CheckAdsReward* check = button->AddComponent<CheckAdsReward>();
        check->imgIconAds = icon;
        for (int i = 0; i < 90; ++i) engine.Tick(1.0f / 60.0f);  // a poll, then half a turn
        ASSERT_NE(check->canvasGroup.Get(), nullptr);
        EXPECT_FALSE(check->canvasGroup->interactable);
        const float turned =
            std::fabs(std::remainder(icon->transform()->GetLocalEulerAngles().z, 360.0f));
        if (drawn) {
            EXPECT_GT(turned, 90.0f);
        } else {
            EXPECT_EQ(turned, 0.0f);
        }
    }
}

}  // namespace
