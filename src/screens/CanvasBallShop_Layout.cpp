// The ball shop's layout, in reference units (1080 x 1920, y up).

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/CanvasBallShop.h"
#include "screens/ShopLayout.h"
#include "screens/ShopModelSpinner.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"
#include "services/CheckAdsReward.h"

// Builds the screen under an empty root and stores each widget in the shop component.
// State-dependent parts are left blank or hidden here, because Setup and the calls below it fill
// them from the record at each opening.
eng::Prefab CanvasBallShop::Template() {
    return eng::Prefab("CanvasBallShop", [](eng::GameObject& root) {
        ShopLayout::ScreenRoot(root);
        ShopLayout::Backdrop(root);
        auto* shop = root.AddComponent<CanvasBallShop>();
        // The listeners capture this reference and test it on each click, so they do nothing once
        // the shop is gone.
        eng::Ref<CanvasBallShop> self = shop;
        auto bind = [self](eng::Button* button, void (CanvasBallShop::*handler)()) {
            button->onClick.AddListener([self, handler] {
                if (CanvasBallShop* s = self.Get()) (s->*handler)();
            });
        };

        bind(ShopLayout::ExitButton(root), &CanvasBallShop::OnCLickExitButton);
        // MoneyPill returns the text inside the pill, so the parent is switched off to hide the
        // pill as a whole. Balls are unlocked by advert here, and the shop keeps no reference to
        // the text.
        ShopLayout::MoneyPill(root)
            ->gameObject()
            ->transform()
            ->GetParent()
            ->gameObject()
            ->SetActive(false);
        // The image must use the same texture name that Awake passes to ShopStage::Create, or the
        // preview would not show the stage.
        shop->spinner = ShopLayout::PreviewArea(root, shop->previewTexture);
        shop->itemText = UiBuild::LabelNode(root, "ItemText", "", {0, ShopLayout::kCaptionY},
                                            {820, 100}, UiStyle::kTextLarge);
        shop->quoteText = UiBuild::PlatedCaption(root, "QuoteText", "", {0, ShopLayout::kTabsY},
                                                 {760, 100}, UiStyle::kTextBody);

        eng::RectTransform* content = nullptr;
        // Rounded up: eleven balls give (11 + 7) / 8 = 2 pages. It is set before the grid is built
        // with it, and Setup later derives the scroll distance per page from it.
        shop->numOfPage = (EnumCount<BallId>() + kButtonsPerPage - 1) / kButtonsPerPage;
        shop->scrollRect = ShopLayout::Grid(root, content, shop->numOfPage);
        // One button per ball in enum order, so a ball's number is also its index in
        // buttonDataList and notiList. The shop looks badges up by that number, which needs BallId
        // to run from 0 without gaps.
        for (int i = 0; i < EnumCount<BallId>(); ++i) {
            const auto id = static_cast<BallId>(i);
            ButtonData* button =
                ShopLayout::GridButton(*content, "Ball" + std::to_string(i), i, {200, 200});
            button->ballId = id;
            // Left empty here; Setup writes the ball's name.
            button->ballName = UiBuild::LabelNode(*button->gameObject(), "BallName", "", {0, -120},
                                                  {220, 50}, UiStyle::kTextTiny, UiStyle::kInk);
            eng::RectTransform* badge =
                UiBuild::Node(*button->gameObject(), "New", {-80, 118}, {110, 54});
            UiBuild::Picture(*badge->gameObject(), "pill", UiStyle::kAlert);
            UiBuild::Label(*badge->gameObject(), "NEW", UiStyle::kTextTiny);
            // Hidden until Setup finds the ball in the record's notice list. The badge is pushed
            // even so, to keep the list in step with the ball numbers.
            badge->gameObject()->SetActive(false);
            shop->notiList.push_back(badge->gameObject());
            eng::Ref<ButtonData> ref = button;
            button->gameObject()->GetComponent<eng::Button>()->onClick.AddListener([self, ref] {
                if (CanvasBallShop* s = self.Get()) s->OnClickBallButton(ref.Get());
            });
            shop->buttonDataList.push_back(ref);
        }

        // The action buttons, one at a time in the same place.
        const eng::Vector2 at{0, -640};
        eng::Button* equiped = UiBuild::ButtonNode(root, "EquipedButton", "button_wide", at,
                                                   UiStyle::kWideButton, UiStyle::kButtonGrey);
        UiBuild::Label(*equiped->gameObject(), "EQUIPPED", UiStyle::kTextLarge);
        // This one is a label in the shape of a button: it has no handler and takes no clicks.
        equiped->interactable = false;
        shop->EquipedButton = equiped->gameObject();
        eng::Button* equip = UiBuild::ButtonNode(root, "EquipButton", "button_wide", at,
                                                 UiStyle::kWideButton, UiStyle::kButtonGreen);
        UiBuild::Label(*equip->gameObject(), "EQUIP", UiStyle::kTextLarge);
        bind(equip, &CanvasBallShop::OnClickEquipButton);
        shop->EquipButton = equip->gameObject();
        eng::Button* unlock = UiBuild::ButtonNode(root, "UnlockButton", "button_wide", at,
                                                  UiStyle::kWideButton, UiStyle::kButtonPurple);
        eng::Image* adIcon = UiBuild::Picture(
            *UiBuild::Node(*unlock->gameObject(), "AdIcon", {-200, 0}, UiStyle::kSmallIcon * 1.4f)
                 ->gameObject(),
            "icon_ad", UiStyle::kTextLight);
        UiBuild::LabelNode(*unlock->gameObject(), "Caption", "UNLOCK", {40, 0}, {380, 150},
                           UiStyle::kTextLarge);
        // The component gets the advert icon to work with, so the icon has to be built before it.
        unlock->gameObject()->AddComponent<CheckAdsReward>()->imgIconAds = adIcon;
        bind(unlock, &CanvasBallShop::OnClickUnlockButton);
        // A child of the unlock button, so it disappears along with it. SetupButton lights it the
        // first time a newly reachable ball's unlock button is shown.
        eng::RectTransform* notice =
            UiBuild::Node(*unlock->gameObject(), "UnlockNoti", {290, 70}, UiStyle::kBadge);
        UiBuild::Picture(*notice->gameObject(), "badge", UiStyle::kAlert);
        UiBuild::Label(*notice->gameObject(), "!", UiStyle::kTextSmall);
        notice->gameObject()->SetActive(false);
        shop->unlockNotiGO = notice->gameObject();
        shop->UnlockButton = unlock->gameObject();
        // None shows until a ball is selected, when SetupButton picks the one for its state.
        for (auto* go : {equiped->gameObject(), equip->gameObject(), unlock->gameObject()})
            go->SetActive(false);
        // The screen stays hidden until it is opened.
        root.SetActive(false);
    });
}
