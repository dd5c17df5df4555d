/*
 * Checks how a ScrollRect turns the content's offset into a normalised position, and what each
 * movement type does with content beyond its limits. Build makes a canvas, view and content and
 * points the fixture's fields at them. The tests then move the content through the setter or
 * through pointer events, and step frames so that the late update can pull it back. Inertia is
 * off, so nothing coasts on after a release.
 */
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace eng::test {
namespace {

// A shop-like horizontal pager: a full-width view, content of `pages` × 1080 from its left edge.
class ScrollView : public UiFixture {
protected:
    // Adds another canvas on each call and repoints the three fields at it. The earlier canvas
    // stays in the engine, so a test can rebuild halfway with another movement type.
    void Build(int pages, ScrollRect::MovementType type) {
        Canvas* canvas = MakeCanvas("AlphabetShop");
        view = MakeImage(canvas, "Scroll View", {0, 0}, {1080, 800})->GetRectTransform();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = MakeNode(view, "Content", {0, 0}, {pages * 1080.0f, 800});
        // Anchors and pivot on the left edge make the anchored x the offset between the left edges
        // of content and view: 0 shows page 0, -1080 shows page 1.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        scroll->content = content;
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = type;
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollView, NormalisedPositionIsTheHiddenPartScrolledPast) {
    Build(3, ScrollRect::MovementType::Elastic);
    EXPECT_FLOAT_EQ(scroll->GetHorizontalNormalizedPosition(), 0.0f);
    // The hidden part is 3 * 1080 - 1080 = 2160 wide, so an offset of -1080 reads as 1080 / 2160 =
    // 0.5, and setting 1.0 must put the content at -2160.
    content->SetAnchoredPositionX(-1080);  // page 1 of 0..2
    EXPECT_NEAR(scroll->GetHorizontalNormalizedPosition(), 0.5f, 1e-5f);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->GetAnchoredPosition().x, -2160, 1e-3f);
    // Content no wider than the view: 0 at rest, 1 once pushed left of it.
    Build(1, ScrollRect::MovementType::Elastic);
    EXPECT_FLOAT_EQ(scroll->GetHorizontalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollView, SetPositionIsUnclampedUntilTheLateUpdate) {
    struct Case {
        ScrollRect::MovementType type;
        float afterOneFrame;  // normalised position after the first late update
    };
    for (const Case c : {Case{ScrollRect::MovementType::Clamped, 1.0f},
                         Case{ScrollRect::MovementType::Unrestricted, 1.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Build(3, c.type);
        scroll->SetHorizontalNormalizedPosition(1.5f);
        // Read before a frame has run: the setter stores 1.5, an offset of -3240, as it is.
        // Clamped brings that back to 1.0 in the next late update, while Unrestricted leaves it.
        EXPECT_NEAR(scroll->GetHorizontalNormalizedPosition(), 1.5f, 1e-5f);
        Step();
        EXPECT_NEAR(scroll->GetHorizontalNormalizedPosition(), c.afterOneFrame, 1e-5f);
    }
}

TEST_F(ScrollView, ElasticSpringsBackOverTime) {
    Build(3, ScrollRect::MovementType::Elastic);
    scroll->SetHorizontalNormalizedPosition(-0.25f);  // pulled 540 units past the start
    Step();
    const float first = scroll->GetHorizontalNormalizedPosition();
    // The two bounds rule out both a snap to the start and no movement at all in the first frame.
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -0.25f);
    Step(60);
    EXPECT_NEAR(scroll->GetHorizontalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(ScrollView, DraggingPastTheEndGivesWayThenReturns) {
    Build(3, ScrollRect::MovementType::Elastic);
    const Vector2 c(540, 960);
    Down(c);
    // This short move begins the drag. The next goes 412 - 12 = 400 further, which is the finger
    // travel the stretch is compared with; at this screen size one pixel is one canvas unit.
    MoveTo(c + Vector2(12, 0));
    MoveTo(c + Vector2(412, 0));  // 400 past the start
    const float stretched = content->GetAnchoredPosition().x;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 400.0f) << "rubber band: less than the finger";
    Step(10);
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().x, stretched) << "held while dragging";
    Up(c + Vector2(412, 0));
    Step(60);
    EXPECT_NEAR(content->GetAnchoredPosition().x, 0.0f, 0.1f);

    Build(3, ScrollRect::MovementType::Clamped);
    Down(c);
    MoveTo(c + Vector2(12, 0));
    MoveTo(c + Vector2(412, 0));
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().x, 0.0f);
    Up(c + Vector2(412, 0));
}

TEST_F(ScrollView, ValueChangedReportsNewPositions) {
    Build(3, ScrollRect::MovementType::Clamped);
    std::vector<float> seen;
    scroll->onValueChanged.AddListener([&](Vector2 p) { seen.push_back(p.x); });
    // The first frame reports the starting position although nothing has moved. Of the three
    // frames after the change only one reports, since the position then stays the same.
    Step();
    scroll->SetHorizontalNormalizedPosition(0.5f);
    Step(3);
    ASSERT_EQ(seen.size(), 2u);  // the initial position, then the change once
    EXPECT_NEAR(seen.back(), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace eng::test
