// The home screen's layout, in reference units (1080 x 1920, y up).

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/CanvasHome.h"
#include "screens/ClickablePanelOnStart.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CheckAdsReward.h"

namespace {

// Builds the home screen's object tree in code and hands the finished parts to CanvasHome.
// Template wraps one builder that makes the root, the tap area, the animated panel with its bars,
// shops and upgrades, and last the input blocker. Creation order matters, because later siblings
// lie over earlier ones and take touches first. UpgradeButton and Notice build the repeated
// pieces. Groups that depend on money or progress start hidden or empty, and CanvasHome fills them
// when it opens.
constexpr eng::Vector2 kTopLeft{0, 1};
constexpr eng::Vector2 kTopRight{1, 1};
// Anchors are fractions of the parent, so {0.5, 1} is the middle of the top edge, and positions
// given with it count from there.
constexpr eng::Vector2 kTop{0.5f, 1};
constexpr eng::Vector2 kLeft{0, 0.5f};
constexpr eng::Vector2 kRight{1, 0.5f};
constexpr eng::Vector2 kBottom{0.5f, 0};

// The parts of one upgrade button that the screen refreshes.
struct UpgradeParts {
    // Plain pointers that only carry the pieces from UpgradeButton to Template, which copies them
    // into the screen's own references.
    eng::Button* button = nullptr;
    eng::Animator* anim = nullptr;
    eng::Text* levelText = nullptr;
    eng::Text* costText = nullptr;
    eng::GameObject* costGO = nullptr;
    eng::GameObject* offerGO = nullptr;
    eng::GameObject* timeGO = nullptr;
    eng::Text* timeText = nullptr;
};

// The three upgrades differ only in name, title, icon, x and colour. Sharing one builder keeps
// their inner layout the same, which ShowPriceOrOffer relies on when it swaps the groups.
UpgradeParts UpgradeButton(eng::GameObject& parent, const std::string& name, const char* title,
                           const char* icon, float x, eng::Color color) {
    UpgradeParts parts;
    // Anchored to the bottom edge: x counts from the middle of the screen and the height is the
    // shared row. The entrance animation moves the button in these same coordinates.
    parts.button =
        UiBuild::ButtonNode(parent, name, "button_upgrade", {x, CanvasHome::kUpgradeRowY},
                            UiStyle::kUpgradeButton, color, kBottom);
    eng::GameObject& b = *parts.button->gameObject();
    // Receives the click trigger that RefreshAfterUpgrade sends after a grant.
    parts.anim = b.AddComponent<eng::Animator>();
    UiBuild::LabelNode(b, "Title", title, {0, 125}, {260, 60}, UiStyle::kTextSmall);
    eng::RectTransform* iconNode = UiBuild::Node(b, "Icon", {0, 45}, {110, 110});
    UiBuild::Picture(*iconNode->gameObject(), icon, UiStyle::kTextLight);
    // Left empty because the text depends on the record; the matching update method writes it when
    // the screen opens.
    parts.levelText =
        UiBuild::LabelNode(b, "LevelText", "", {0, -40}, {270, 60}, UiStyle::kTextTiny);

    // Price group: coin and price.
    eng::RectTransform* cost = UiBuild::Node(b, "CostGO", {0, -120}, {250, 70});
    UiBuild::Picture(*cost->gameObject(), "pill", UiStyle::kInk);
    parts.costText = UiBuild::LabelNode(*cost->gameObject(), "CostText", "", {10, 0}, {200, 70},
                                        UiStyle::kTextSmall, UiStyle::kMoney);
    // The whole group is handed back, not just the text, so hiding it removes the pill and the
    // price together.
    parts.costGO = cost->gameObject();

    // Advert offer group: the same place, with the advert icon instead of a price.
    eng::RectTransform* offer = UiBuild::Node(b, "OfferGO", {0, -120}, {250, 70});
    UiBuild::Picture(*offer->gameObject(), "pill", UiStyle::kButtonPurple);
    eng::RectTransform* adIcon =
        UiBuild::Node(*offer->gameObject(), "AdIcon", {-80, 0}, UiStyle::kSmallIcon);
    UiBuild::Picture(*adIcon->gameObject(), "icon_ad", UiStyle::kTextLight);
    // Shifted right to clear the icon: 160 wide around 30, the label runs from -50 to 110 inside a
    // pill that reaches from -125 to 125.
    UiBuild::LabelNode(*offer->gameObject(), "FreeText", "FREE", {30, 0}, {160, 70},
                       UiStyle::kTextSmall);
    // Price showing and offer hidden is the starting state; the first refresh sets the real one.
    offer->gameObject()->SetActive(false);
    parts.offerGO = offer->gameObject();

    // How many upgrades in a row the money pays for.
    eng::RectTransform* times = UiBuild::Node(b, "TimeGO", {110, 150}, {90, 60});
    UiBuild::Picture(*times->gameObject(), "pill", UiStyle::kButtonGreen);
    parts.timeText = UiBuild::Label(*times->gameObject(), "", UiStyle::kTextTiny);
    // Separate from the price group because it sits at the button's upper right corner, so
    // ShowPriceOrOffer has to switch it on its own.
    parts.timeGO = times->gameObject();
    return parts;
}

// Makes the "!" badge at a button's upper right corner. As a child of the button it disappears
// with it, so a shop hidden at the first level shows no stray notice. It starts hidden until
// UpdateAlphaNotify or UpdateBallNotify turns it on.
eng::GameObject* Notice(eng::GameObject& button) {
    eng::RectTransform* notice = UiBuild::Node(button, "Notify", {65, 65}, UiStyle::kBadge);
    UiBuild::Picture(*notice->gameObject(), "badge", UiStyle::kAlert);
    UiBuild::Label(*notice->gameObject(), "!", UiStyle::kTextSmall);
    notice->gameObject()->SetActive(false);
    return notice->gameObject();
}

}  // namespace

eng::Prefab CanvasHome::Template() {
    return eng::Prefab("CanvasHome", [](eng::GameObject& root) {
        // Comes first because the canvas fetched from the root a few lines below has to exist by
        // then.
        UiBuild::ScreenRoot(root, UiStyle::kOrderHome);
        auto* home = root.AddComponent<CanvasHome>();
        // The handlers hold this reference and not the raw pointer, so they can tell when the
        // screen has gone.
        eng::Ref<CanvasHome> self = home;
        home->canvas = root.GetComponent<eng::Canvas>();
        // Connects a button to a member function of the screen. A click that arrives after the
        // screen has gone finds an empty reference and does nothing.
        auto bind = [self](eng::Button* button, void (CanvasHome::*handler)()) {
            button->onClick.AddListener([self, handler] {
                if (CanvasHome* h = self.Get()) (h->*handler)();
            });
        };

        // The tap area first, so every button above it takes its own touches.
        eng::RectTransform* tap = UiBuild::Fill(root, "ClickPanel");
        // Fully clear, since this area is there to be touched and not seen.
        UiBuild::Picture(*tap->gameObject(), "", UiStyle::kClear, true);
        tap->gameObject()->AddComponent<ClickablePanelOnStart>()->canvas = self;
        // Kept so that SetupButton can set the area's lower edge at the first level.
        home->clickRect = tap;

        eng::RectTransform* panelRect = UiBuild::Fill(root, "Panel");
        eng::GameObject& panel = *panelRect->gameObject();
        // One animator moves everything inside the panel. The tap area and the blocker hang from
        // the root, so the panel's animations do not carry them along.
        home->panelAnim = panel.AddComponent<eng::Animator>();

        // Top bar: settings, money, level.
        // The settings tile is drawn in its own colours.
        eng::Button* setting =
            UiBuild::ButtonNode(panel, "SettingButton", "icon_settings", {110, -110},
                                UiStyle::kIconButton * 0.85f, UiStyle::kTextLight, kTopLeft);
        bind(setting, &CanvasHome::OnClickSettingButton);
        home->SettingButtonObject = setting->gameObject();

        eng::RectTransform* money =
            UiBuild::Node(panel, "Money", {-230, -110}, {380, 110}, kTopRight);
        UiBuild::Picture(*money->gameObject(), "pill", UiStyle::kInk);
        eng::RectTransform* coin = UiBuild::Node(*money->gameObject(), "Coin", {-140, 0}, {80, 80});
        UiBuild::Picture(*coin->gameObject(), "icon_coin", UiStyle::kMoney);
        // Right-aligned, so a growing number extends towards the coin. The coin ends at -100 and
        // the text box begins at -90, which keeps the two apart.
        home->moneyText =
            UiBuild::LabelNode(*money->gameObject(), "MoneyText", "0", {40, 0}, {260, 100},
                               UiStyle::kTextBody, UiStyle::kMoney, eng::TextAnchor::MiddleRight);

        // The caption is only a placeholder; UpdateLevelText replaces it when the screen opens.
        home->LevelText = UiBuild::PlatedCaption(panel, "LevelText", "Lv.1", {0, -280}, {400, 130},
                                                 UiStyle::kTextTitle, kTop);

        UiBuild::PlatedCaption(panel, "TapHint", "TAP TO PLAY", {0, 120}, {600, 110},
                               UiStyle::kTextLarge);

        // The two shops on the left edge, each with its notice.
        eng::Button* alpha =
            UiBuild::ButtonNode(panel, "AlphabetShopButton", "rounded", {130, 230},
                                UiStyle::kIconButton, UiStyle::kButtonOrange, kLeft);
        UiBuild::Picture(
            *UiBuild::Node(*alpha->gameObject(), "Icon", {0, 0}, UiStyle::kIconButton * 0.7f)
                 ->gameObject(),
            "icon_shop_character", UiStyle::kTextLight);
        // The icon is a child picture, so the click belongs to the button around it.
        bind(alpha, &CanvasHome::OnClickAlphabetShopButton);
        home->AlphaShopObject = alpha->gameObject();
        home->AlphaNotify = Notice(*alpha->gameObject());
        // Stands 200 units below the first shop on the same edge.
        eng::Button* balls = UiBuild::ButtonNode(panel, "BallShopButton", "rounded", {130, 30},
                                                 UiStyle::kIconButton, UiStyle::kButtonBlue, kLeft);
        UiBuild::Picture(
            *UiBuild::Node(*balls->gameObject(), "Icon", {0, 0}, UiStyle::kIconButton * 0.7f)
                 ->gameObject(),
            "icon_shop_ball", UiStyle::kTextLight);
        bind(balls, &CanvasHome::OnClickBallShopButton);
        home->BallShopObject = balls->gameObject();
        home->BallNotify = Notice(*balls->gameObject());

        // The one-run +100 start score for an advert, on the right edge above the overlay's
        // power bar (which stands at the middle of that edge from the third level on).
        eng::Button* plus =
            UiBuild::ButtonNode(panel, "PlusInitScoreButton", "button_round", {-140, 590},
                                {220, 220}, UiStyle::kButtonPurple, kRight);
        bind(plus, &CanvasHome::OnClickPlusScoreButton);
        UiBuild::LabelNode(*plus->gameObject(), "Caption", "+100", {0, 20}, {200, 90},
                           UiStyle::kTextLarge);
        eng::RectTransform* plusIcon =
            UiBuild::Node(*plus->gameObject(), "AdIcon", {0, -60}, UiStyle::kSmallIcon);
        eng::Image* plusIconImage =
            UiBuild::Picture(*plusIcon->gameObject(), "icon_ad", UiStyle::kTextLight);
        // The component gets the advert icon's image, not the whole button, so it has just that
        // picture to work with.
        plus->gameObject()->AddComponent<CheckAdsReward>()->imgIconAds = plusIconImage;
        // The button's own object is stored, so hiding it after the advert takes the caption and
        // icon with it.
        home->plusInitScoreGO = plus->gameObject();

        // The three upgrades along the bottom, above the banner strip.
        UpgradeParts init = UpgradeButton(panel, "InitScoreButton", "Start", "icon_score",
                                          kTrioLeftX, UiStyle::kButtonGreen);
        UpgradeParts income = UpgradeButton(panel, "IncomeButton", "Income", "icon_income",
                                            kTrioMiddleX, UiStyle::kButtonOrange);
        // The negated left offset gives 300, so the three buttons stand evenly at -300, 0 and 300.
        // At level index 1 SetupButton moves the first two closer together.
        UpgradeParts power = UpgradeButton(panel, "PowerButton", "Power", "icon_power", -kTrioLeftX,
                                           UiStyle::kButtonBlue);
        // Each handler only names its upgrade; the shared purchase logic is in UpgradeClick.
        bind(init.button, &CanvasHome::OnClickInitScoreButton);
        bind(income.button, &CanvasHome::OnClickIncomeButton);
        bind(power.button, &CanvasHome::OnClickPowerButton);

        home->InitScoreButtonObject = init.button->gameObject();
        // The rectangle is stored beside the object because the screen needs both: the object to
        // show or hide the button, the rectangle to slide it.
        home->InitRect = init.button->gameObject()->GetComponent<eng::RectTransform>();
        home->initAnim = init.anim;
        home->InitScoreLevelText = init.levelText;
        home->InitScoreCostText = init.costText;
        home->initScoreCostGO = init.costGO;
        home->initScoreOfferGO = init.offerGO;
        home->initTimeObject = init.timeGO;
        home->initTimeText = init.timeText;
        // The advert badge on the start-score button: the advert gives two levels.
        eng::RectTransform* badge =
            UiBuild::Node(*init.button->gameObject(), "Plus10Badge", {-110, 150}, {96, 64});
        UiBuild::Picture(*badge->gameObject(), "pill", UiStyle::kAlert);
        // Must agree with the step GrantUpgrade uses for an advert, which is 2.
        UiBuild::Label(*badge->gameObject(), "+2", UiStyle::kTextTiny);
        // Shown only while the button offers an advert; UpdateInitScoreButton switches it.
        badge->gameObject()->SetActive(false);
        home->plus10InitScoreObject = badge->gameObject();

        home->IncomeButtonObject = income.button->gameObject();
        home->IncomeRect = income.button->gameObject()->GetComponent<eng::RectTransform>();
        home->incomeAnim = income.anim;
        home->IncomeLevelText = income.levelText;
        home->IncomeCostText = income.costText;
        home->incomeCostGO = income.costGO;
        home->incomeOfferGO = income.offerGO;
        home->incomeTimeObject = income.timeGO;
        home->incomeTimeText = income.timeText;

        home->PowerButtonObject = power.button->gameObject();
        // The entrance moves this one vertically, while the other two upgrades slide sideways.
        home->powerRect = power.button->gameObject()->GetComponent<eng::RectTransform>();
        home->powerAnim = power.anim;
        home->PowerLevelText = power.levelText;
        home->PowerCostText = power.costText;
        home->powerCostGO = power.costGO;
        home->powerOfferGO = power.offerGO;
        home->powerTimeObject = power.timeGO;
        home->powerTimeText = power.timeText;

        // Input blocker of the power entrance, over everything.
        eng::RectTransform* block = UiBuild::Fill(root, "BlockPanel");
        // Clear like the tap area, but created last, so it lies over the panel and catches touches
        // meant for the buttons.
        UiBuild::Picture(*block->gameObject(), "", UiStyle::kClear, true);
        // Off by default, since an active blocker would make home unusable. PowerAppearProShow
        // turns it on and its final step turns it off.
        block->gameObject()->SetActive(false);
        home->blockPanel = block->gameObject();
        // Screens start hidden; the screen manager opens them.
        root.SetActive(false);
    });
}
