/*
 * Builds the shared pieces of a shop screen as nodes under the root or content it is given, and
 * returns the component that the shop goes on to fill or listen to. ScreenRoot sets up the root
 * itself; the other functions add to it, with the buttons going into the content that Grid
 * creates. No state is kept here, and calling a function twice adds a second set of nodes.
 */
#include "screens/ShopLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/ButtonData.h"
#include "screens/ShopModelSpinner.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

namespace ShopLayout {

namespace {
// Anchors run from 0 to 1 with y up, so offsets from these corners need a negative y to come down
// into the screen, as in {110, -110}.
constexpr eng::Vector2 kTopLeft{0, 1};
constexpr eng::Vector2 kTopRight{1, 1};
}  // namespace

void ScreenRoot(eng::GameObject& root) {
    // Must come first: the scaler fetched below is used without a null check and is expected on
    // the root by then.
    UiBuild::ScreenRoot(root, UiStyle::kOrderShops);
    // The grid is as wide as the reference and the unlock buttons sit low: a blended match
    // would cut the grid's sides off on tall screens and push the buttons under the banner on
    // wide ones.
    root.GetComponent<eng::CanvasScaler>()->screenMatchMode =
        eng::CanvasScaler::ScreenMatchMode::Expand;
}

void Backdrop(eng::GameObject& root) {
    eng::RectTransform* back = UiBuild::Fill(root, "Backdrop");
    // Opaque: the world and the home screen's overlay stay out of sight behind a shop.
    UiBuild::Picture(*back->gameObject(), "", UiStyle::kShopBackdrop, true);
    // Works out to y -260 and height 1020: 20 lower than the grid view and 420 taller.
    eng::RectTransform* floor =
        UiBuild::Node(root, "GridPanel", {0, kGridY - 20}, {1080, kGridHeight + 420});
    UiBuild::Picture(*floor->gameObject(), "panel_round", UiStyle::kPanel);
}

eng::Button* ExitButton(eng::GameObject& root) {
    return UiBuild::ButtonNode(root, "ExitButton", "icon_home", {110, -110},
                               UiStyle::kIconButton * 0.85f, UiStyle::kTextLight, kTopLeft);
}

eng::Text* MoneyPill(eng::GameObject& root) {
    eng::RectTransform* money = UiBuild::Node(root, "Money", {-230, -110}, {380, 110}, kTopRight);
    UiBuild::Picture(*money->gameObject(), "pill", UiStyle::kInk);
    eng::RectTransform* coin = UiBuild::Node(*money->gameObject(), "Coin", {-140, 0}, {80, 80});
    UiBuild::Picture(*coin->gameObject(), "icon_coin", UiStyle::kMoney);
    // Starts at "0" until the shop writes the balance. The text is aligned right, so longer
    // amounts grow towards the coin.
    return UiBuild::LabelNode(*money->gameObject(), "MoneyText", "0", {40, 0}, {260, 100},
                              UiStyle::kTextBody, UiStyle::kMoney, eng::TextAnchor::MiddleRight);
}

ShopModelSpinner* PreviewArea(eng::GameObject& root, const std::string& texture) {
    eng::RectTransform* glow = UiBuild::Node(root, "PreviewGlow", {0, kPreviewY - 40}, {640, 640});
    UiBuild::Picture(*glow->gameObject(), "glow", UiStyle::kTextLight);
    eng::RectTransform* area = UiBuild::Node(root, "Preview", {0, kPreviewY}, kPreviewSize);
    // The drags land here: the picture takes touches.
    UiBuild::Picture(*area->gameObject(), texture, UiStyle::kTextLight, true);
    // The spinner sits on the same object as the picture, which is the one that receives the
    // drags.
    return area->gameObject()->AddComponent<ShopModelSpinner>();
}

eng::ScrollRect* Grid(eng::GameObject& root, eng::RectTransform*& content, int pages) {
    eng::RectTransform* view = UiBuild::Node(root, "ScrollView", {0, kGridY}, {1080, kGridHeight});
    // Invisible but touchable, so a drag that starts in a gap between buttons still reaches the
    // scroll view.
    UiBuild::Picture(*view->gameObject(), "", UiStyle::kClear, true);
    // Cuts off the pages beside the current one, since the content is wider than the view.
    view->gameObject()->AddComponent<eng::RectMask>();
    eng::GameObject* c = eng::CreateGameObject("Content", view->transform());
    content = c->AddComponent<eng::RectTransform>();
    // Pinned to the view's left edge and stretched over its height. That is why the size below
    // gives the real width but 0 for the height: three pages make 3240 wide and exactly as tall as
    // the view.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({static_cast<float>(pages) * 1080.0f, 0});
    content->SetAnchoredPosition({0, 0});
    auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = eng::ScrollRect::MovementType::Elastic;
    return scroll;
}

eng::Vector2 CellPosition(int index) {
    const int page = index / 8;
    const int cell = index % 8;
    const int row = cell / 4;
    const int column = cell % 4;
    return {static_cast<float>(page) * 1080.0f + 540.0f +
                (static_cast<float>(column) - 1.5f) * kColumnStep,
            row == 0 ? kRowY : -kRowY};
}

ButtonData* GridButton(eng::RectTransform& content, const std::string& name, int index,
                       eng::Vector2 iconSize) {
    // The anchor {0, 0.5} has to match the origin CellPosition measures from; with another one all
    // the cells would shift.
    eng::Button* button =
        UiBuild::ButtonNode(*content.gameObject(), name, "rounded", CellPosition(index), kCellSize,
                            UiStyle::kTextLight, {0, 0.5f});
    eng::GameObject& b = *button->gameObject();
    auto* data = b.AddComponent<ButtonData>();
    data->rectTransform = b.GetComponent<eng::RectTransform>();
    data->background = b.GetComponent<eng::Image>();
    eng::RectTransform* icon = UiBuild::Node(b, "Icon", {0, 0}, iconSize);
    // Made without a sprite; the picture and its rectangle are kept in the data so that the shop
    // can set them for each item.
    data->icon = UiBuild::Picture(*icon->gameObject(), "", UiStyle::kTextLight);
    data->iconRect = icon;
    // The cell is 236 by 290, so this offset from its centre puts the lock in the lower right
    // corner.
    eng::RectTransform* lock = UiBuild::Node(b, "Lock", {78, -105}, UiStyle::kSmallIcon * 1.1f);
    UiBuild::Picture(*lock->gameObject(), "icon_lock", UiStyle::kInk);
    data->lockIcon = lock->gameObject();
    return data;
}

}  // namespace ShopLayout
