#pragma once

// The look shared by every screen: palette, fonts, text sizes, spacing and the sizes of the
// common widgets. Layouts are in reference units of the 1080 x 1920 portrait screen, y up; a
// screen's layout code takes every colour and size from here, so the screens stay consistent
// and a change of look is one edit.

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace UiStyle {

// Palette: bright flat colours with dark ink for readable numbers.
inline constexpr eng::Color kInk{0.11f, 0.13f, 0.22f, 1.0f};
inline constexpr eng::Color kTextLight{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr eng::Color kMoney{1.0f, 0.80f, 0.16f, 1.0f};
inline constexpr eng::Color kPanel{0.16f, 0.19f, 0.33f, 0.94f};
inline constexpr eng::Color kPanelLight{0.95f, 0.96f, 1.0f, 1.0f};
inline constexpr eng::Color kDim{0.03f, 0.04f, 0.10f, 0.72f};
inline constexpr eng::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr eng::Color kButtonGreen{0.22f, 0.80f, 0.40f, 1.0f};
inline constexpr eng::Color kButtonBlue{0.22f, 0.56f, 0.98f, 1.0f};
inline constexpr eng::Color kButtonOrange{1.0f, 0.58f, 0.16f, 1.0f};
inline constexpr eng::Color kButtonPurple{0.62f, 0.38f, 0.96f, 1.0f};
inline constexpr eng::Color kButtonGrey{0.56f, 0.60f, 0.68f, 1.0f};
inline constexpr eng::Color kAlert{0.96f, 0.24f, 0.30f, 1.0f};
inline constexpr eng::Color kFlash{1.0f, 1.0f, 1.0f, 1.0f};
// The soft dark plate under captions that sit over the world: white text stays readable over
// the white road and the light skies.
inline constexpr eng::Color kCaptionPlate{0.05f, 0.07f, 0.16f, 0.42f};
// Behind the shops: a soft blue, light at the top.
inline constexpr eng::Color kShopBackdrop{0.55f, 0.78f, 1.0f, 1.0f};
// The meter's bands, from the centre out.
inline constexpr eng::Color kBandX5{0.98f, 0.30f, 0.36f, 1.0f};
inline constexpr eng::Color kBandX3{1.0f, 0.62f, 0.18f, 1.0f};
inline constexpr eng::Color kBandX2{0.30f, 0.74f, 0.98f, 1.0f};

// One font covers Latin and the Chinese captions.
inline constexpr const char* kFont = "default";
inline constexpr float kTextTitle = 96.0f;
inline constexpr float kTextLarge = 72.0f;
inline constexpr float kTextBody = 52.0f;
inline constexpr float kTextSmall = 40.0f;
inline constexpr float kTextTiny = 32.0f;

// Spacing.
inline constexpr float kMargin = 40.0f;
inline constexpr float kGap = 24.0f;
// The bottom strip kept free for the banner advert.
inline constexpr float kBannerStrip = 200.0f;

// Widget sizes.
inline constexpr eng::Vector2 kIconButton{160, 160};
inline constexpr eng::Vector2 kUpgradeButton{280, 340};
inline constexpr eng::Vector2 kWideButton{620, 170};
inline constexpr eng::Vector2 kTextButton{480, 110};
inline constexpr eng::Vector2 kBadge{64, 64};
inline constexpr eng::Vector2 kSmallIcon{56, 56};

// Draw order of the screens: later ones cover earlier ones.
inline constexpr int kOrderGameplay = 0;
inline constexpr int kOrderHome = 10;
inline constexpr int kOrderEndScreens = 20;
inline constexpr int kOrderShops = 25;
inline constexpr int kOrderPopups = 30;
inline constexpr int kOrderSetting = 40;
inline constexpr int kOrderInet = 80;
inline constexpr int kOrderFlash = 100;
inline constexpr int kOrderLoading = 0;

}  // namespace UiStyle
