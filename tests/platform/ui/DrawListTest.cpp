/*
 * Builds small canvas trees and checks the flat list that BuildDrawList makes of them: drawing
 * order, colour, cropping, clipping and world placement. Nothing is rendered; the tests read the
 * items directly and build the list again after changing a node. On overlay canvases bounds and
 * clip rects are in screen pixels with y growing upwards, while localRect is measured from the
 * node's pivot.
 */
#include "platform/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include "platform/ui/RectMask.h"
#include "platform/ui/UiFixture.h"

namespace eng::test {
namespace {

class DrawList : public UiFixture {
protected:
    // Position and size are in canvas units, with the position taken from the parent's centre
    // until a test changes the anchors.
    Text* MakeText(Component* parent, const std::string& name, const std::string& text,
                   Vector2 position, Vector2 size) {
        auto* t = MakeNode(parent, name, position, size)->gameObject()->AddComponent<Text>();
        t->text = text;
        t->fontSize = 60;
        return t;
    }
};

TEST_F(DrawList, LevelTextIsVisibleAtTheTopOfTheScreen) {
    SetScreen(540, 960);
    Canvas* hud = MakeCanvas("CanvasGameplay");
    Text* level = MakeText(hud, "LevelText", "Lv.1", {0, -150}, {400, 100});
    // With the anchors at the top centre, -150 counts down from the top edge. At half scale that
    // is 75 px, so the 50 px high box spans 860 to 910 of 960, above the 768 tested below.
    level->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    level->alignment = TextAnchor::MiddleCenter;

    const UiDrawList& list = Ui().BuildDrawList();
    const UiDrawItem* item = list.FindText("Lv.1");
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->color.a, 0.0f);
    EXPECT_GT(item->bounds.y, 960 * 0.8f);
    EXPECT_LE(item->bounds.YMax(), 960.0f);
    EXPECT_NEAR(item->bounds.Center().x, 270, 1e-3f);
    ASSERT_EQ(item->lines.size(), 1u);
    EXPECT_EQ(item->lines[0].text, "Lv.1");
}

TEST_F(DrawList, OrderFollowsCanvasKindSortingOrderAndHierarchy) {
    // The canvases are created out of drawing order, and the world-space one has the highest
    // sorting order yet is drawn first. Render mode therefore decides before sorting order: world
    // space, then camera, then overlay, where 0 comes before 5. Inside a canvas a parent precedes
    // its children, and a child precedes its parent's next sibling.
    Canvas* popup = MakeCanvas("Popup", 5);
    Canvas* home = MakeCanvas("Home", 0);
    Canvas* labels = MakeCanvas("Label", 99);
    labels->renderMode = RenderMode::WorldSpace;
    Canvas* camera = MakeCanvas("CameraSpace", 50);
    camera->renderMode = RenderMode::ScreenSpaceCamera;
    Image* panel = MakeImage(home, "Panel");
    MakeImage(panel, "PanelChild");
    MakeImage(home, "Sibling");
    MakeImage(popup, "PopupBg");
    MakeImage(labels, "LabelBg");
    MakeImage(camera, "CameraBg");

    const UiDrawList& list = Ui().BuildDrawList();
    std::vector<std::string> order;
    for (const UiDrawItem& item : list.items)
        order.push_back(static_cast<GameObject*>(FindObject(item.node))->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"LabelBg", "CameraBg", "Panel", "PanelChild",
                                               "Sibling", "PopupBg"}));
    ASSERT_EQ(list.canvases.size(), 4u);
    EXPECT_EQ(list.canvases[0].renderMode, RenderMode::WorldSpace);
}

TEST_F(DrawList, GroupAlphaMultipliesAndHiddenThingsAreNotDrawn) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* panel = MakeNode(canvas, "Panel");
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* icon = MakeImage(panel, "Icon");
    icon->color = Color(1, 0, 0, 0.8f);
    // Three separate ways to be left out of the list: an inactive object, a disabled component and
    // a fully transparent colour.
    Image* off = MakeImage(panel, "Off");
    off->gameObject()->SetActive(false);
    Image* disabled = MakeImage(panel, "Disabled");
    disabled->SetEnabled(false);
    Image* clear = MakeImage(panel, "Clear");
    clear->color = Color::clear;

    const UiDrawList& list = Ui().BuildDrawList();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].node, icon->gameObject()->GetId());
    // The group's 0.5 times the icon's own 0.8; only alpha is scaled, so red stays at 1.
    EXPECT_NEAR(list.items[0].color.a, 0.4f, 1e-6f);
    EXPECT_EQ(list.items[0].color.r, 1.0f);
}

TEST_F(DrawList, FillAmountCropsGeometryAndTextureTogether) {
    Canvas* canvas = MakeCanvas("C");
    Image* bar = MakeImage(canvas, "PowerBar", {0, 0}, {400, 40});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect rect, uv;
    };
    // The bar spans -200 to 200 around its pivot. A quarter from the left keeps 100 units starting
    // at -200 with u from 0; from the right it starts at 100 with u from 0.75, so the picture is
    // cut off rather than squeezed. The amount of 3 is clamped to 1 and gives the whole bar.
    const Case cases[] = {
        {FillMethod::Horizontal, Image::OriginLeft, 0.25f, {-200, -20, 100, 40}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal,
         Image::OriginRight,
         0.25f,
         {100, -20, 100, 40},
         {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, Image::OriginBottom, 0.5f, {-200, -20, 400, 20}, {0, 0, 1, 0.5f}},
        {FillMethod::Horizontal, Image::OriginLeft, 3.0f, {-200, -20, 400, 40}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.method) << "/" << c.origin << " at " << c.amount);
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        const UiDrawList& list = Ui().BuildDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        EXPECT_EQ(list.items[0].localRect, c.rect);
        EXPECT_EQ(list.items[0].uv, c.uv);
        EXPECT_NEAR(list.items[0].bounds.width, c.rect.width, 1e-3f);
    }
    // This would be a sliver 0.36 units wide; such a tiny fill produces no item, not an almost
    // empty one.
    bar->SetFillAmount(0.0009f);
    EXPECT_TRUE(Ui().BuildDrawList().items.empty());
    bar->SetFillAmount(-1.0f);
    EXPECT_EQ(bar->GetFillAmount(), 0.0f);
}

TEST_F(DrawList, MaskClipsAndCullsContent) {
    Canvas* canvas = MakeCanvas("Shop");
    RectTransform* view = MakeNode(canvas, "Viewport", {0, 0}, {1080, 600});
    view->gameObject()->AddComponent<RectMask>();
    // Pages side by side from the view's left edge, as a shop lays them out.
    RectTransform* content = MakeNode(view, "Content", {0, 0}, {3 * 1080, 600});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    // Children are placed from the centre of the 3240 wide content, so subtracting 1620 turns a
    // distance from its left edge into an offset. The three images then cover 440 to 640, 980 to
    // 1180 and 1520 to 1720, against a view that ends at 1080.
    MakeImage(content, "OnPage0", {540 - 1620, 0}, {200, 200});
    MakeImage(content, "Straddling", {1080 - 1620, 0}, {200, 200});
    MakeImage(content, "OnPage1", {1620 - 1620, 0}, {200, 200});

    // Each call builds a fresh list, so the second one sees the moved content. The clip rect is
    // the viewport in pixels, 600 high around y 960, and stays put while the content scrolls.
    auto drawn = [&] {
        std::vector<std::string> names;
        for (const UiDrawItem& item : Ui().BuildDrawList().items) {
            EXPECT_TRUE(item.clipped);
            EXPECT_EQ(item.clipRect, (Rect{0, 660, 1080, 600}));
            names.push_back(static_cast<GameObject*>(FindObject(item.node))->GetName());
        }
        return names;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"OnPage0", "Straddling"}));
    // One page to the left puts the straddling image at -100 to 100, still partly in view, and the
    // first image wholly outside.
    content->SetAnchoredPosition({-1080, 0});
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Straddling", "OnPage1"}));
}

TEST_F(DrawList, WorldSpaceLabelIsInCanvasUnitsWithItsWorldMatrix) {
    GameObject* ball = CreateGameObject("Ball");
    ball->transform()->SetPosition({2, 0, 10});
    Canvas* label = MakeCanvas("BallDisplayUI");
    label->renderMode = RenderMode::WorldSpace;
    label->transform()->SetParent(ball->transform(), false);
    label->transform()->SetLocalPosition({0, 1.5f, 0});
    label->transform()->SetLocalScale(Vector3(0.01f));
    label->GetRectTransform()->SetSizeDelta({300, 100});
    Text* score = MakeText(label, "levelText", "25", {0, 0}, {300, 100});
    StretchFull(score->GetRectTransform());

    const UiDrawList& list = Ui().BuildDrawList();
    ASSERT_EQ(list.canvases.size(), 1u);
    ASSERT_EQ(list.items.size(), 1u);
    // The bounds ignore the ball's position and the 0.01 scale; both are carried by the canvas
    // matrix alone.
    EXPECT_EQ(list.items[0].bounds, (Rect{-150, -50, 300, 100}));
    const Vector3 centre = Vector3(list.canvases[0].world * Vector4(0, 0, 0, 1));
    EXPECT_NEAR(glm::distance(centre, Vector3(2, 1.5f, 10)), 0.0f, 1e-5f);
    // The label's right edge: 150 units at 0.01 is 1.5, added to the ball's x of 2.
    const Vector3 right = Vector3(list.canvases[0].world * Vector4(150, 0, 0, 1));
    EXPECT_NEAR(right.x, 3.5f, 1e-5f);
}

}  // namespace
}  // namespace eng::test
