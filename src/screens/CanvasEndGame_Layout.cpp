// The win screen's layout, in reference units (1080 x 1920, y up).

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/CanvasEndGame.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CheckAdsReward.h"

namespace {

// 2 * (380 + 20) = 800 units, so the pointer's centre turns back 20 units before either end of the
// meter.
constexpr float kMeterWidth = 2 * (CanvasEndGame::kPointerSwing + 20.0f);
constexpr float kMeterHeight = 90.0f;

// One band of the meter, centred, `halfWidth` to each side; narrower bands are drawn on top.
void Band(eng::GameObject& meter, const char* name, float halfWidth, eng::Color color) {
    // The limits are distances from the centre, so the width is twice that: a halfWidth of 110
    // makes a band 220 wide.
    eng::RectTransform* band = UiBuild::Node(meter, name, {0, 0}, {2 * halfWidth, kMeterHeight});
    UiBuild::Picture(*band->gameObject(), "", color);
}

}  // namespace

// The builder fills in the references that the screen's methods use, so a part added there needs
// its field set here. Children added later are drawn over earlier ones, which makes the order of
// the blocks below matter.
eng::Prefab CanvasEndGame::Template() {
    return eng::Prefab("CanvasEndGame", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderEndScreens);
        auto* screen = root.AddComponent<CanvasEndGame>();
        // The click listeners hold this Ref instead of the bare pointer, so a click with the
        // screen gone does nothing.
        eng::Ref<CanvasEndGame> self = screen;
        eng::RectTransform* dim = UiBuild::Fill(root, "Dim");
        UiBuild::Picture(*dim->gameObject(), "", UiStyle::kDim, true);
        UiBuild::LabelNode(root, "Title", "LEVEL COMPLETE", {0, 760}, {1000, 160},
                           UiStyle::kTextTitle, UiStyle::kMoney);

        // Progress towards the next ball: its silhouette, the ball filling over it, the number.
        eng::RectTransform* shadow = UiBuild::Node(root, "ShadowObject", {0, 430}, {320, 320});
        screen->shadowImage = UiBuild::Picture(*shadow->gameObject(), "", UiStyle::kInk);
        screen->ShadowObject = shadow->gameObject();
        // Same place and size as the silhouette and added after it, so the ball covers it exactly
        // as it fills.
        eng::RectTransform* ball = UiBuild::Node(root, "ImageObject", {0, 430}, {320, 320});
        eng::Image* ballImage = UiBuild::Picture(*ball->gameObject(), "", UiStyle::kTextLight);
        // SetFillAmount shows only on a Filled image. Filling from the bottom, 0.5 shows the lower
        // half of the ball; CalculatePercent passes its percentage divided by 100.
        ballImage->type = eng::ImageType::Filled;
        ballImage->fillMethod = eng::FillMethod::Vertical;
        ballImage->fillOrigin = eng::Image::OriginBottom;
        ballImage->SetFillAmount(0.0f);
        screen->ballImage = ballImage;
        screen->ImageObject = ball->gameObject();
        screen->percentage = UiBuild::LabelNode(root, "ProgressText", "0%", {0, 220}, {400, 100},
                                                UiStyle::kTextLarge, UiStyle::kTextLight);
        // The object that carries the number, kept apart from the text reference so that
        // OnOpenCanvas can hide it when no ball is left to earn.
        screen->ProgressText = screen->percentage.Get()->gameObject();

        // The money of the level, and the income factor under it.
        eng::RectTransform* coin = UiBuild::Node(root, "Coin", {-170, 70}, {100, 100});
        UiBuild::Picture(*coin->gameObject(), "icon_coin", UiStyle::kMoney);
        screen->moneyEarnedText =
            UiBuild::LabelNode(root, "MoneyEarnedText", "0", {60, 70}, {340, 120},
                               UiStyle::kTextTitle, UiStyle::kMoney, eng::TextAnchor::MiddleLeft);
        eng::RectTransform* multiple =
            UiBuild::Node(root, "MoneyMultipleObject", {0, -40}, {300, 80});
        UiBuild::Picture(*multiple->gameObject(), "pill", UiStyle::kPanel);
        screen->moneyMultipleText =
            UiBuild::Label(*multiple->gameObject(), "x 1", UiStyle::kTextBody, UiStyle::kTextLight);
        screen->moneyMultipleObject = multiple->gameObject();

        // The meter: x2 at the ends, x3 inside maxX2, x5 inside maxX1, and the swinging pointer.
        eng::RectTransform* meter =
            UiBuild::Node(root, "Meter", {0, -250}, {kMeterWidth, kMeterHeight});
        eng::GameObject& m = *meter->gameObject();
        // The bands must be added from widest to narrowest. With half-widths 400, 260 and 110, x5
        // stays visible up to 110 from the centre, x3 from there to 260 and x2 out to 400. The
        // inner two read the same maxX1 and maxX2 as Multiplier, so what is drawn agrees with what
        // is paid.
        Band(m, "BandX2", kMeterWidth / 2, UiStyle::kBandX2);
        Band(m, "BandX3", static_cast<float>(screen->maxX2), UiStyle::kBandX3);
        Band(m, "BandX5", static_cast<float>(screen->maxX1), UiStyle::kBandX5);
        // Each mark sits in the middle of the visible strip on its side: (110 + 260) / 2 = 185 for
        // x3 and (260 + 400) / 2 = 330 for x2. Both follow when the limits change.
        const float x3 = (screen->maxX1 + screen->maxX2) / 2.0f;
        const float x2 = (screen->maxX2 + kMeterWidth / 2) / 2.0f;
        const struct {
            const char* name;
            const char* text;
            float x;
        } marks[] = {{"MarkX2Left", "x2", -x2},
                     {"MarkX3Left", "x3", -x3},
                     {"MarkX5", "x5", 0},
                     {"MarkX3Right", "x3", x3},
                     {"MarkX2Right", "x2", x2}};
        for (const auto& mark : marks)
            UiBuild::LabelNode(m, mark.name, mark.text, {mark.x, 0}, {120, kMeterHeight},
                               UiStyle::kTextSmall, UiStyle::kTextLight);
        // A child of the meter, so its anchored x is measured in the same units as the band
        // limits. Update takes it directly as the distance from the centre.
        eng::RectTransform* pointer = UiBuild::Node(m, "Pointer", {0, 70}, {44, 90});
        UiBuild::Picture(*pointer->gameObject(), "pointer", UiStyle::kTextLight);
        screen->pointer = pointer;

        // Claim the multiplied money for an advert.
        eng::Button* claim = UiBuild::ButtonNode(root, "ClaimButton", "button_wide", {0, -480},
                                                 UiStyle::kWideButton, UiStyle::kButtonGreen);
        eng::RectTransform* adIcon =
            UiBuild::Node(*claim->gameObject(), "AdIcon", {-220, 0}, UiStyle::kSmallIcon * 1.4f);
        eng::Image* adImage =
            UiBuild::Picture(*adIcon->gameObject(), "icon_ad", UiStyle::kTextLight);
        screen->moneyClaimText = UiBuild::LabelNode(*claim->gameObject(), "MoneyClaimText", "0",
                                                    {30, 0}, {360, 150}, UiStyle::kTextLarge);
        claim->gameObject()->AddComponent<CheckAdsReward>()->imgIconAds = adImage;
        claim->onClick.AddListener([self] {
            if (CanvasEndGame* s = self.Get()) s->OnClickClaimButton();
        });

        // Decline: take the level's pay only.
        eng::Button* decline = UiBuild::ButtonNode(root, "NoThanksButton", "", {0, -680},
                                                   UiStyle::kTextButton, UiStyle::kClear);
        // The text only stands in until OnOpenCanvas has worked out finalBonus and calls
        // UpdateNothanksButton.
        screen->nothanksText = UiBuild::Label(*decline->gameObject(), "take 0$", UiStyle::kTextBody,
                                              UiStyle::kTextLight);
        decline->onClick.AddListener([self] {
            if (CanvasEndGame* s = self.Get()) s->OnClickNoThanksButton();
        });
        screen->nothanksButton = decline->gameObject();

        // Added last so that it lies over both buttons. It is invisible but takes touches, so
        // nothing can be pressed while it is active: OnOpenCanvas turns it on for the progress
        // animation and the end of the percentage count turns it off.
        eng::RectTransform* block = UiBuild::Fill(root, "BlockPanel");
        UiBuild::Picture(*block->gameObject(), "", UiStyle::kClear, true);
        block->gameObject()->SetActive(false);
        screen->BlockPanel = block->gameObject();
        // Screens start hidden; the screen manager opens them.
        root.SetActive(false);
    });
}
