// The character shop's layout, in reference units (1080 x 1920, y up).

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/ShopLayout.h"
#include "screens/ShopModelSpinner.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CheckAdsReward.h"

namespace {

// The tabs: the letters, then the costume characters.
struct SectionDef {
    const char* title;
    // Item id of the tab's first button; button i of the tab gets id first + i, so costume button
    // 3 gets 26 + 3 = 29.
    int first;
    int count;
    eng::Vector2 iconSize;
};
// The second range starts where the first ends (0 to 25, then 26 to 47), so no id falls on both
// tabs. A tab that grows must push the next one's first along with it, and the ids have to stay in
// ItemId's order.
constexpr SectionDef kSections[] = {{"ABC", 0, 26, {202, 274}}, {"COSTUMES", 26, 22, {202, 202}}};

}  // namespace

// The builder fills an empty root: it adds the shop component first, then hangs each widget under
// the root and stores a reference to it in the component's fields. Handlers are attached here too,
// so the shop has no lookup by name to do later.
eng::Prefab CanvasAlphabetShop::Template() {
    return eng::Prefab("CanvasAlphabetShop", [](eng::GameObject& root) {
        ShopLayout::ScreenRoot(root);
        ShopLayout::Backdrop(root);
        auto* shop = root.AddComponent<CanvasAlphabetShop>();
        // The listeners hold this reference instead of the raw pointer and test it on each click,
        // so a click that arrives after the shop is gone does nothing.
        eng::Ref<CanvasAlphabetShop> self = shop;
        auto bind = [self](eng::Button* button, void (CanvasAlphabetShop::*handler)()) {
            button->onClick.AddListener([self, handler] {
                if (CanvasAlphabetShop* s = self.Get()) (s->*handler)();
            });
        };

        bind(ShopLayout::ExitButton(root), &CanvasAlphabetShop::OnClickExitButton);
        shop->moneyText = ShopLayout::MoneyPill(root);
        shop->spinner = ShopLayout::PreviewArea(root, shop->previewTexture);
        shop->itemText = UiBuild::PlatedCaption(root, "ItemText", "", {0, ShopLayout::kCaptionY},
                                                {820, 100}, UiStyle::kTextLarge);

        // Tabs.
        for (int i = 0; i < 2; ++i) {
            // The centres are 460 apart and each tab is 420 wide, which leaves a gap of 40 between
            // them.
            eng::Button* tab = UiBuild::ButtonNode(
                root, std::string("SectionButton") + std::to_string(i), shop->sectionUnselectSprite,
                {i == 0 ? -230.0f : 230.0f, ShopLayout::kTabsY}, {420, 110}, shop->unselectColor);
            // Images and captions are pushed in tab order, so index i means the same tab in both
            // lists, in kSections and in the number handed to OnclickSectionButton.
            shop->sectionButtonImage.push_back(tab->gameObject()->GetComponent<eng::Image>());
            shop->sectionButtontext.push_back(
                UiBuild::Label(*tab->gameObject(), kSections[i].title, UiStyle::kTextBody));
            tab->onClick.AddListener([self, i] {
                if (CanvasAlphabetShop* s = self.Get()) s->OnclickSectionButton(i);
            });
        }

        // The grid: both tabs' buttons share the content, only one tab's show.
        eng::RectTransform* content = nullptr;
        // Grid hands the content node back through its second argument. Four pages are what the
        // longer tab needs (26 letters at eight a page); the costumes fill three of them.
        shop->scrollRect = ShopLayout::Grid(root, content, 4);
        shop->contentRect = content;
        for (const SectionDef& def : kSections) {
            Section section;
            // Division rounded up: 26 letters give (26 + 7) / 8 = 4 pages, 22 costumes give (22 +
            // 7) / 8 = 3.
            section.numOfPage = (def.count + kButtonsPerPage - 1) / kButtonsPerPage;
            for (int i = 0; i < def.count; ++i) {
                const auto id = static_cast<ItemId>(def.first + i);
                // The grid index restarts at 0 for each tab, so both tabs lay their buttons over
                // the same cells; that is why one tab's buttons must be hidden while the other's
                // show.
                ButtonData* button = ShopLayout::GridButton(
                    *content, "Item" + std::string(EnumName(id)), i, def.iconSize);
                button->itemId = id;
                eng::Ref<ButtonData> ref = button;
                button->gameObject()->GetComponent<eng::Button>()->onClick.AddListener([self, ref] {
                    if (CanvasAlphabetShop* s = self.Get()) s->OnClickItemButton(ref.Get());
                });
                // The button and its id go in together, keeping the two lists parallel: entry n of
                // itemIdList belongs to entry n of buttonDataList.
                section.buttonDataList.push_back(ref);
                section.itemIdList.push_back(id);
                // A page is opened at i = 0, 8, 16 and 24, before its first button is added, so
                // back() on the next line has a page to return. The last letter page gets just two
                // buttons, 24 and 25.
                if (i % kButtonsPerPage == 0) section.pageList.emplace_back();
                section.pageList.back().buttonDataList.push_back(ref);
                // This list runs across both tabs, letters first, unlike the lists inside each
                // section.
                shop->totalButtonObjects.push_back(button->gameObject());
            }
            shop->sectionList.push_back(std::move(section));
        }
        // A child of the content, so it scrolls along with the cells it frames; it is 22 units
        // larger than a cell in each direction.
        eng::RectTransform* mark = UiBuild::Node(*content->gameObject(), "SelectMark", {0, 0},
                                                 ShopLayout::kCellSize + eng::Vector2(22, 22));
        UiBuild::Picture(*mark->gameObject(), "outline", UiStyle::kMoney);
        mark->gameObject()->SetActive(false);
        shop->selectMark = mark;

        // The two ways to a random character: money, or an advert.
        eng::RectTransform* cashGroup = UiBuild::Node(root, "UnlockCash", {-250, -640}, {460, 160});
        shop->canvasGroup1 = cashGroup->gameObject()->AddComponent<eng::CanvasGroup>();
        eng::Button* cash =
            UiBuild::ButtonNode(*cashGroup->gameObject(), "UnlockCashButton", "button_wide", {0, 0},
                                {460, 160}, UiStyle::kButtonGreen);
        UiBuild::Picture(
            *UiBuild::Node(*cash->gameObject(), "Coin", {-140, 0}, {80, 80})->gameObject(),
            "icon_coin", UiStyle::kMoney);
        // The caption is made from kUnlockCost once, at build time, so it follows the constant but
        // not a price changed while running.
        UiBuild::LabelNode(*cash->gameObject(), "Price", std::to_string(kUnlockCost), {40, 0},
                           {260, 140}, UiStyle::kTextLarge);
        bind(cash, &CanvasAlphabetShop::OnClickUnlockRandomCash);
        // Unlike the marker and the blocking panel, this badge is left active by the builder.
        eng::RectTransform* notice =
            UiBuild::Node(*cash->gameObject(), "AlphaNotify", {200, 60}, UiStyle::kBadge);
        UiBuild::Picture(*notice->gameObject(), "badge", UiStyle::kAlert);
        UiBuild::Label(*notice->gameObject(), "!", UiStyle::kTextSmall);
        shop->AlphaNotify = notice->gameObject();

        eng::RectTransform* adGroup = UiBuild::Node(root, "UnlockAds", {250, -640}, {460, 160});
        shop->canvasGroup2 = adGroup->gameObject()->AddComponent<eng::CanvasGroup>();
        eng::Button* ad =
            UiBuild::ButtonNode(*adGroup->gameObject(), "UnlockAdsButton", "button_wide", {0, 0},
                                {460, 160}, UiStyle::kButtonPurple);
        eng::Image* adIcon = UiBuild::Picture(
            *UiBuild::Node(*ad->gameObject(), "AdIcon", {-150, 0}, UiStyle::kSmallIcon * 1.4f)
                 ->gameObject(),
            "icon_ad", UiStyle::kTextLight);
        UiBuild::LabelNode(*ad->gameObject(), "Caption", "RANDOM", {40, 0}, {300, 140},
                           UiStyle::kTextBody);
        ad->gameObject()->AddComponent<CheckAdsReward>()->imgIconAds = adIcon;
        bind(ad, &CanvasAlphabetShop::OnClickUnlockRandomAds);

        // Over everything while the marker hops.
        eng::RectTransform* block = UiBuild::Fill(root, "RaycastBlockPanel");
        UiBuild::Picture(*block->gameObject(), "", UiStyle::kClear, true);
        block->gameObject()->SetActive(false);
        shop->RaycastBlockPanel = block->gameObject();
        // The finished screen stays hidden until it is opened.
        root.SetActive(false);
    });
}
