#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace eng::test {
namespace {

class RectLayout : public UiFixture {};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Screen rect of a node, in pixels, from its world corners (an overlay canvas sits in screen
// pixels).
Rect ScreenRect(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
}

TEST_F(RectLayout, StretchedAnchorsKeepEdgeOffsetsOnResize) {
    Canvas* canvas = MakeCanvas("Home", 0, 1.0f);  // follow the height: width varies
    RectTransform* tapArea = MakeNode(canvas, "TapArea");
    StretchFull(tapArea);
    tapArea->SetOffsetMin({20, 200});  // the bottom edge raised to 200, as on the first level
    tapArea->SetOffsetMax({-20, -100});

    struct Case {
        int w, h;
        float refWidth;  // root width in reference units at match 1
    };
    for (const Case c : {Case{1080, 1920, 1080}, Case{540, 960, 1080}, Case{1080, 1600, 1296}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SetScreen(c.w, c.h);
        Ui().Layout();
        const Rect root = canvas->GetRectTransform()->GetRect();
        ExpectRect(root, -c.refWidth / 2, -960, c.refWidth, 1920);
        const Rect r = tapArea->GetRect();
        EXPECT_NEAR(r.width, c.refWidth - 40, 1e-3f);
        EXPECT_NEAR(r.height, 1920 - 300, 1e-3f);
        EXPECT_NEAR(tapArea->GetOffsetMin().y, 200, 1e-3f);
        EXPECT_NEAR(tapArea->GetOffsetMax().x, -20, 1e-3f);
        // In pixels the bottom edge sits 200 reference units up, scaled with the screen.
        const float scale = float(c.h) / 1920.0f;
        EXPECT_NEAR(ScreenRect(tapArea).y, 200 * scale, 1e-2f);
        EXPECT_NEAR(ScreenRect(tapArea).XMax(), c.w - 20 * scale, 1e-2f);
    }
}

TEST_F(RectLayout, OffsetSettersMoveOneEdgeOnly) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* rt = MakeNode(canvas, "Panel", {30, 40}, {200, 100});
    rt->SetPivot({0, 1});
    const Rect before = ScreenRect(rt);
    rt->SetOffsetMin(rt->GetOffsetMin() + Vector2(0, -50));  // lower the bottom edge only
    const Rect after = ScreenRect(rt);
    EXPECT_NEAR(after.y, before.y - 50, 1e-3f);
    EXPECT_NEAR(after.YMax(), before.YMax(), 1e-3f);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    rt->SetOffsetMax(rt->GetOffsetMax() + Vector2(25, 0));  // widen to the right only
    EXPECT_NEAR(ScreenRect(rt).x, before.x, 1e-3f);
    EXPECT_NEAR(ScreenRect(rt).XMax(), before.XMax() + 25, 1e-3f);
    EXPECT_NEAR(rt->GetSizeDelta().x, 225, 1e-3f);
}

TEST_F(RectLayout, ScreenPixelsFollowCanvasScale) {
    SetScreen(540, 960);  // half the reference: 0.5 px per unit
    Canvas* canvas = MakeCanvas("C");
    RectTransform* button = MakeNode(canvas, "Init", {-165, -500}, {300, 200});
    Ui().Layout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    const Vector3 p = button->transform()->GetPosition();
    EXPECT_NEAR(p.x, 270 - 82.5f, 1e-3f);
    EXPECT_NEAR(p.y, 480 - 250, 1e-3f);
    ExpectRect(ScreenRect(button), 270 - 82.5f - 75, 480 - 250 - 50, 150, 100);
}

// Expand keeps the whole reference area on screen: a tall screen fits its width, a wide one its
// height, and the canvas grows along the other side (a blended match cuts both off).
TEST_F(RectLayout, ExpandKeepsTheWholeReferenceAreaOnScreen) {
    struct Case {
        int w, h;
        float scale;
        Vector2 canvasUnits;
    };
    const Case cases[] = {{1080, 2400, 1.0f, {1080, 2400}},
                          {768, 1024, 1024 / 1920.0f, {768 * 1920 / 1024.0f, 1920}},
                          {1920, 1080, 0.5625f, {1920 / 0.5625f, 1920}},
                          {540, 960, 0.5f, {1080, 1920}}};
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        Canvas* canvas = MakeCanvas("C");
        canvas->gameObject()->GetComponent<CanvasScaler>()->screenMatchMode =
            CanvasScaler::ScreenMatchMode::Expand;
        RectTransform* corner = MakeNode(canvas, "Corner", {540 - 50, 960 - 50}, {100, 100});
        Ui().Layout();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
        const Vector2 units = canvas->GetComponent<RectTransform>()->GetRect().Size();
        EXPECT_NEAR(units.x, c.canvasUnits.x, 0.05f) << c.w << "x" << c.h;
        EXPECT_NEAR(units.y, c.canvasUnits.y, 0.05f) << c.w << "x" << c.h;
        // The reference area's top-right corner stays inside the screen.
        const Rect r = ScreenRect(corner);
        EXPECT_LE(r.XMax(), c.w + 1e-2f) << c.w << "x" << c.h;
        EXPECT_LE(r.YMax(), c.h + 1e-2f) << c.w << "x" << c.h;
        Destroy(canvas->gameObject());
        Step();
    }
}

TEST_F(RectLayout, RotationAndScaleTurnAboutThePivot) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* rt = MakeNode(canvas, "Needle", {0, 0}, {200, 20});
    rt->SetPivot({0, 0.5f});  // the left end stays put
    rt->transform()->SetLocalEulerAngles({0, 0, 90});
    rt->transform()->SetLocalScale({2, 2, 1});
    Ui().Layout();
    const Rect r = ScreenRect(rt);
    // Turned up about the left end, twice as long: 400 px up from the centre, 40 px wide.
    EXPECT_NEAR(r.y, 960, 1e-2f);
    EXPECT_NEAR(std::max(r.y, r.YMax()), 960 + 400, 1e-2f);
    EXPECT_NEAR(std::fabs(r.width), 40, 1e-2f);
}

TEST_F(RectLayout, ReparentKeepingWorldPositionUpdatesAnchoredPosition) {
    // A selection marker moved onto a button keeps its place on screen and then follows the
    // button.
    Canvas* canvas = MakeCanvas("Shop");
    RectTransform* button = MakeNode(canvas, "Button", {300, 200}, {200, 200});
    RectTransform* mark = MakeNode(canvas, "Mark", {0, 0}, {220, 220});
    mark->transform()->SetPosition(button->transform()->GetPosition());
    mark->transform()->SetParent(button->transform(), true);
    EXPECT_NEAR(glm::length(mark->GetAnchoredPosition()), 0.0f, 1e-3f);
    button->SetAnchoredPosition({-100, 0});
    Ui().Layout();
    EXPECT_NEAR(mark->transform()->GetPosition().x, 540 - 100, 1e-3f);
    EXPECT_NEAR(mark->transform()->GetPosition().y, 960, 1e-3f);
}

TEST_F(RectLayout, ParentResizeMovesAnchoredChildrenAtOnce) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* panel = MakeNode(canvas, "Panel", {0, 0}, {400, 400});
    RectTransform* corner = MakeNode(panel, "Corner", {0, 0}, {10, 10});
    corner->SetAnchors({1, 1}, {1, 1});
    EXPECT_NEAR(corner->transform()->GetLocalPosition().x, 200, 1e-3f);
    panel->SetSizeDelta({600, 400});  // no layout pass in between
    EXPECT_NEAR(corner->transform()->GetLocalPosition().x, 300, 1e-3f);
}

}  // namespace
}  // namespace eng::test
