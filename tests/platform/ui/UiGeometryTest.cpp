/*
 * Checks the arithmetic under the UI without an engine: the canvas scale for a screen size, the
 * rect and pivot a node gets from its parent, and the mapping of a screen point into a node's own
 * space. The functions take plain values and give plain results, so the tests need no set-up
 * beyond their tables and matrices.
 */
#include "platform/ui/UiGeometry.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

struct ScaleCase {
    Vector2 screen;
    float match;
    float expected;
};

TEST(CanvasScale, ScreenSizesAndMatchFactors) {
    // Match 0 takes the width ratio and match 1 the height ratio. At 540 x 960 both are 0.5, so
    // the match makes no difference there.
    const Vector2 reference(1080, 1920);
    // 1920 x 1080: width ratio 16/9, height ratio 9/16; the log blend meets at 1 for match 0.5.
    const ScaleCase cases[] = {
        {{540, 960}, 0.0f, 0.5f},        {{540, 960}, 0.5f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},        {{1080, 1920}, 0.0f, 1.0f},
        {{1080, 1920}, 0.5f, 1.0f},      {{1080, 1920}, 1.0f, 1.0f},
        {{1920, 1080}, 0.0f, 16.0f / 9}, {{1920, 1080}, 0.5f, 1.0f},
        {{1920, 1080}, 1.0f, 9.0f / 16},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaleFactor(c.screen, reference, c.match), c.expected, 1e-5f);
    }
}

TEST(CanvasScale, DegenerateScreenFallsBackToOne) {
    // A minimised window reports 0 x 0; layout must not divide by zero or go NaN.
    EXPECT_EQ(CanvasScaleFactor({0, 0}, {1080, 1920}, 0.5f), 1.0f);
}

TEST(ResolveRect, AnchorsPivotAndOffsets) {
    const Rect parent{-540, -960, 1080, 1920};  // a full-screen root, pivot in the middle
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vector2 pivotPosition;
        Rect rect;
    };
    // pivotPosition is measured in the parent's space, rect from the node's own pivot. With full
    // stretch the size delta is added to the parent's size: 1080 - 40 = 1040 and 1920 - 200 =
    // 1720, and a centred pivot puts the corner at (-520, -860). For the top anchored row the
    // anchor is at y = 960, so an offset of -50 gives 910.
    const Case cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-165, 0},
         {300, 200},
         {-165, 0},
         {-150, -100, 300, 200}},
        {"top anchored, pivot at its top",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {0, -50},
         {400, 100},
         {0, 910},
         {-200, -100, 400, 100}},
        {"full stretch with inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 100},
         {-40, -200},
         {0, 100},
         {-520, -860, 1040, 1720}},
        {"bottom-left corner pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 60},
         {-530, -940},
         {0, 0, 50, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolvedRect r =
            ResolveRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        EXPECT_NEAR(r.pivotPosition.x, c.pivotPosition.x, 1e-3f);
        EXPECT_NEAR(r.pivotPosition.y, c.pivotPosition.y, 1e-3f);
        EXPECT_EQ(r.rect, c.rect);
    }
}

TEST(ScreenPointToLocal, InvertsScaleAndRotation) {
    // A node at (100, 200) scaled 2x and turned 90 degrees anticlockwise: screen (100, 210) is
    // 5 units along its local +x.
    Matrix4 m = glm::translate(Matrix4(1.0f), Vector3(100, 200, 0)) *
                glm::mat4_cast(glm::angleAxis(90.0f * kDeg2Rad, Vector3(0, 0, 1))) *
                glm::scale(Matrix4(1.0f), Vector3(2, 2, 2));
    Vector2 local;
    // The function expects the matrix from screen to local, hence the inverse. The point lies 10
    // pixels above the node's origin; the turn makes that local +x and the scale halves it to 5.
    ASSERT_TRUE(ScreenPointToLocal(glm::inverse(m), {100, 210}, local));
    EXPECT_NEAR(local.x, 5.0f, 1e-4f);
    EXPECT_NEAR(local.y, 0.0f, 1e-4f);

    // Turned edge-on about y: nothing can be hit.
    Matrix4 edge = glm::mat4_cast(glm::angleAxis(90.0f * kDeg2Rad, Vector3(0, 1, 0)));
    // The node's plane now contains the viewing direction, so no single point of it lies under the
    // screen point. The result is false rather than a far-off or NaN position.
    EXPECT_FALSE(ScreenPointToLocal(glm::inverse(edge), {0, 0}, local));
}

}  // namespace
}  // namespace eng
