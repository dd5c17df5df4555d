/*
 * Checks how long debug lines last, how many are kept and that a new engine has none. Lines go in
 * through Debug::DrawLine, which names no engine, and are read back through DebugLines::Of.
 * Ticking the engine moves the clock that ages them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/render/DebugLines.h"

namespace {

struct DebugLinesFixture : ::testing::Test {
    eng::Engine engine;
    // Bound to engine, so it has to stay declared after it.
    eng::DebugLines& lines = eng::DebugLines::Of(engine);
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    size_t Live() { return lines.Live(engine.GetTime().unscaledTime).size(); }
};

TEST_F(DebugLinesFixture, LinesLiveForTheirDurationInRealTime) {
    eng::Debug::DrawLine({0, 0, 0}, {1, 0, 0}, eng::Color::cyan, 1.0f);
    eng::Debug::DrawLine({0, 0, 0}, {0, 1, 0});  // this frame only
    EXPECT_EQ(Live(), 2u);
    EXPECT_EQ(lines.All()[0].color, eng::Color::cyan);
    // A paused game still lets them go: their lifetime is real time.
    engine.GetTime().timeScale = 0.0f;
    Step(1);
    EXPECT_EQ(Live(), 1u);
    // Nine ticks of 0.1 s make 0.9 s, inside the 1 s life; two more make 1.1 s, clear of rounding
    // at the boundary.
    Step(8);
    EXPECT_EQ(Live(), 1u);
    Step(2);
    EXPECT_EQ(Live(), 0u);
}

TEST_F(DebugLinesFixture, ALongRideKeepsAtMostTheCapDroppingTheOldest) {
    for (size_t i = 0; i < eng::DebugLines::kMaxLines + 10; ++i)
        eng::Debug::DrawLine({static_cast<float>(i), 0, 0}, {0, 0, 0}, eng::Color::white, 1000.0f);
    ASSERT_EQ(lines.All().size(), eng::DebugLines::kMaxLines);
    EXPECT_EQ(lines.All().front().from.x, 10.0f);
}

TEST(DebugLinesEngine, EveryEngineStartsWithNone) {
    {
        eng::Engine first;
        eng::Debug::DrawLine({0, 0, 0}, {1, 1, 1}, eng::Color::white, 10.0f);
        EXPECT_EQ(eng::DebugLines::Of(first).All().size(), 1u);
    }
    eng::Engine second;
    EXPECT_TRUE(eng::DebugLines::Of(second).All().empty());
}

}  // namespace
