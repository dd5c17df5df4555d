#include "platform/desktop/StatsOverlay.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// The corner a player reads out when the game feels slow: the four figures on a dark panel that
// holds every line, against the left edge, clear of the settings button in the top-left corner
// (it ends 200 of 1920 units down) and of the shop buttons at mid-height.
TEST(StatsOverlay, ShowsTheFourFiguresOnTheLeftEdgeClearOfTheCornerButtons) {
    RenderStats stats;
    stats.drawCalls = 22;
    stats.triangles = 31300;
    stats.sceneScale = 0.7f;
    stats.sceneWidth = 756;
    stats.sceneHeight = 1344;
    StatsOverlay overlay(nullptr);
    const UiDrawList& list = overlay.Build(1080, 1920, 0.0142, stats);
    ASSERT_EQ(list.items.size(), 5u);
    const Rect panel = list.items[0].bounds;
    EXPECT_LT(panel.x, 40);
    EXPECT_LT(panel.YMax(), 1920 - 200) << "over the settings button";
    EXPECT_GT(panel.y, 1920 / 2 + 300) << "down to the shop buttons";
    EXPECT_LT(panel.XMax(), 540) << "the panel covers too much of the game";
    const char* expected[] = {"14.2 ms  70 fps", "3D 70%  756 x 1344", "22 draw calls",
                              "31.3k triangles"};
    for (int i = 0; i < 4; ++i) {
        const UiDrawItem& line = list.items[i + 1];
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(line.kind, UiDrawKind::Text);
        EXPECT_EQ(line.text, expected[i]);
        ASSERT_EQ(line.lines.size(), 1u) << "a figure broke over two lines";
        EXPECT_GE(line.bounds.x, panel.x);
        EXPECT_GE(line.bounds.y, panel.y);
        EXPECT_LE(line.bounds.YMax(), panel.YMax());
        EXPECT_LE(line.lines[0].width + line.bounds.x, panel.XMax() + 0.5f);
    }
    stats.triangles = 940;
    EXPECT_EQ(StatsOverlay::Lines(0.0, stats)[3], "940 triangles");
}

}  // namespace
}  // namespace eng
