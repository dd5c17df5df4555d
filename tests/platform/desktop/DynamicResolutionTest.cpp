#include "platform/desktop/DynamicResolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace eng {
namespace {

constexpr double kBudget = 1.0 / 60;

// A frame's cost as a software rasteriser sees it: a part that does not depend on the scale and
// pixel work that goes with its square.
struct CostModel {
    double fixedMs, pixelMs;
    double At(float scale) const { return (fixedMs + pixelMs * scale * scale) / 1000.0; }
};

struct Outcome {
    int changes = 0;
    int lastChange = -1;
    float scale = 1.0f;
};

Outcome Play(DynamicResolution& r, int frames, const std::function<double(int, float)>& cost) {
    Outcome run;
    const int changesBefore = r.Changes();
    for (int i = 0; i < frames; ++i) {
        const float before = r.Scale();
        r.Report(cost(i, before));
        if (r.Scale() != before) run.lastChange = i;
    }
    run.changes = r.Changes() - changesBefore;
    run.scale = r.Scale();
    return run;
}

TEST(DynamicResolution, SettlesWithinTheBudgetOrAtTheFloorWithoutGoingBackAndForth) {
    struct Case {
        const char* name;
        CostModel cost;
        float lowest, highest;  // where it may settle
        int maxChanges;
    } cases[] = {
        {"cheap frames change nothing", {2.0, 6.0}, 1.0f, 1.0f, 0},
        {"just within the budget", {4.0, 12.5}, 1.0f, 1.0f, 0},
        {"full HD on two threads", {4.7, 16.0}, 0.6f, 0.95f, 4},
        {"pixels dominate", {1.0, 40.0}, 0.6f, 0.7f, 4},
        // The floor would take off only a sixth of what its pixels promise: not worth the
        // softer world.
        {"the scale does little", {20.0, 10.0}, 0.6f, 0.66f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicResolution r;
        const Outcome run = Play(r, 300, [&](int, float s) { return c.cost.At(s); });
        EXPECT_GE(run.scale, c.lowest);
        EXPECT_LE(run.scale, c.highest);
        EXPECT_LE(run.changes, c.maxChanges);
        if (run.scale > r.Lowest()) {
            EXPECT_LE(c.cost.At(run.scale), kBudget) << "settled over the budget";
        }
        // Settled: at most a brief try of the floor now and then where frames stay over.
        int away = 0;
        const Outcome later = Play(r, 1700, [&](int, float s) {
            away += s != run.scale;
            return c.cost.At(s);
        });
        EXPECT_EQ(later.scale, run.scale);
        EXPECT_LE(away, 1700 / 50) << "still changing late in the run";
    }
}

// What a software rasteriser pays for a lowered scale: the smaller pass, and its stretch over
// every pixel of the window, filtered at any share but exactly half.
struct StretchedCost {
    double fixedMs, pixelMs, stretchMs, filteredMs;
    double At(float scale) const {
        double ms = fixedMs + pixelMs * scale * scale;
        if (scale < 1.0f) ms += stretchMs + (std::abs(scale - 0.5f) > 1e-4f ? filteredMs : 0.0);
        return ms / 1000.0;
    }
};

TEST(DynamicResolution, ALowerScaleThatDoesNotMakeFramesCheaperIsUndone) {
    struct Case {
        const char* name;
        StretchedCost cost;
        float settles;
        int maxChanges;
    } cases[] = {
        // As llvmpipe at 1080 x 1920: every lowered scale costs more than full resolution.
        // Where only the half pays, full resolution is tried again a bounded number of times.
        {"every lowered scale costs more", {6.0, 12.0, 10.0, 7.0}, 1.0f, 3},
        {"only the exact half pays",
         {4.0, 14.0, 4.0, 8.0},
         0.5f,
         2 + 2 * DynamicResolution::Settings{}.climbTries},
        {"the stretch is cheap", {2.0, 20.0, 1.0, 1.0}, 0.7f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicResolution r;
        r.SetFloor(0.5f);
        const Outcome run = Play(r, 300, [&](int, float s) { return c.cost.At(s); });
        EXPECT_FLOAT_EQ(run.scale, c.settles);
        EXPECT_LE(run.changes, c.maxChanges);
        EXPECT_LE(c.cost.At(run.scale), c.cost.At(1.0f)) << "slower than full resolution";
        // Later, where frames stay over the budget, the floor is tried again now and then, but
        // briefly and more and more seldom.
        int away = 0;
        const Outcome later = Play(r, 6000, [&](int, float s) {
            away += s != c.settles;
            return c.cost.At(s);
        });
        EXPECT_FLOAT_EQ(later.scale, c.settles);
        EXPECT_LE(away, 6000 / 50);
        EXPECT_LE(later.changes, 8);
    }
    // A machine that slows down later (more pixels on the screen, other work): the floor, found
    // not to pay at first, is tried again and kept once it does.
    {
        DynamicResolution r;
        r.SetFloor(0.5f);
        const StretchedCost first{6.0, 12.0, 10.0, 7.0}, slower{6.0, 20.0, 4.0, 7.0};
        Play(r, 600, [&](int, float s) { return first.At(s); });
        ASSERT_EQ(r.Scale(), 1.0f);
        const Outcome run = Play(r, 3000, [&](int, float s) { return slower.At(s); });
        EXPECT_FLOAT_EQ(run.scale, 0.5f);
        EXPECT_LT(run.lastChange, 1500);
    }
    // What was learned holds for one window: a new size tries lowering again.
    DynamicResolution r;
    r.SetFloor(0.5f);
    const StretchedCost costly{6.0, 12.0, 10.0, 7.0};
    Play(r, 600, [&](int, float s) { return costly.At(s); });
    ASSERT_EQ(r.Lowest(), 1.0f);
    r.Reset();
    EXPECT_FLOAT_EQ(r.Lowest(), r.GetSettings().floor);
    const Outcome again = Play(r, 100, [&](int, float s) { return costly.At(s); });
    EXPECT_GT(again.changes, 0);
}

// A jump to the floor made in a slow moment (the first frames build their shaders) climbs back
// the whole jump once the floor's frames fit; where full resolution still misses the budget it
// tries a bounded number of times and then stays at the floor, still.
TEST(DynamicResolution, AJumpToTheFloorClimbsBackWhenFullResolutionFitsAgain) {
    const StretchedCost later{3.0, 9.0, 4.0, 12.0}, overFull{6.0, 12.0, 4.0, 12.0};
    struct Case {
        const char* name;
        std::function<double(int, float)> cost;
        float settles;
        int maxChanges;
    } cases[] = {
        {"a slow start", [&](int i, float s) { return later.At(s) * (i < 60 ? 1.6 : 1.0); }, 1.0f,
         4},
        {"full resolution stays over the budget", [&](int, float s) { return overFull.At(s); },
         0.5f, 2 + 2 * DynamicResolution::Settings{}.climbTries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicResolution r;
        r.SetFloor(0.5f);
        const Outcome run = Play(r, 4000, c.cost);
        EXPECT_FLOAT_EQ(run.scale, c.settles);
        EXPECT_GT(run.changes, 0);
        EXPECT_LE(run.changes, c.maxChanges);
        EXPECT_LT(run.lastChange, 1000) << "still changing late in the run";
    }
}

TEST(DynamicResolution, ComesBackToFullResolutionWhenFramesAreCheapAgain) {
    DynamicResolution r;
    const CostModel heavy{6.0, 30.0}, light{2.0, 5.0};
    Play(r, 400, [&](int, float s) { return heavy.At(s); });
    ASSERT_LT(r.Scale(), 0.8f);
    float previous = r.Scale();
    bool onlyUp = true;
    const Outcome back = Play(r, 1500, [&](int, float s) {
        onlyUp = onlyUp && s >= previous;
        previous = s;
        return light.At(s);
    });
    EXPECT_EQ(back.scale, 1.0f);
    EXPECT_TRUE(onlyUp);
}

// The machine's own speed swings (other work on it): a step up taken in a fast moment and undone
// in the next slow one is a flicker the player sees. A step up that would bring the frame near
// the budget is not taken, and one that had to be undone is not tried again and again.
TEST(DynamicResolution, SwingsOfTheMachinesSpeedDoNotMakeTheScaleFlicker) {
    struct Case {
        const char* name;
        CostModel cost;
        double swing;  // the speed's swing either side, as a share
        int periodFrames;
        int maxUndone;  // step ups followed by a drop
    } cases[] = {
        {"full HD at two thirds, a tenth either side", {6.0, 16.0}, 0.12, 900, 0},
        {"full HD near the floor, a fifth either side", {4.0, 30.0}, 0.2, 300, 0},
        {"pixels dominate, a quarter either side", {1.0, 36.0}, 0.25, 400, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicResolution r;
        r.SetFloor(0.5f);
        int undone = 0;
        float previous = r.Scale();
        bool raisedLast = false;
        Play(r, 12000, [&](int i, float s) {
            if (s != previous) {
                undone += s < previous && raisedLast ? 1 : 0;
                raisedLast = s > previous;
            }
            previous = s;
            const double speed = 1 + c.swing * std::sin(2 * 3.14159265 * i / c.periodFrames);
            return c.cost.At(s) * speed;
        });
        EXPECT_LE(undone, c.maxUndone);
    }
}

TEST(DynamicResolution, LoneSlowFramesAndOneSlowMomentAreNotAMiss) {
    DynamicResolution r;
    // One frame in five at three times the budget (a collection, a glyph bake).
    Outcome spiky = Play(r, 600, [](int i, float) { return i % 5 == 0 ? 3 * kBudget : 0.008; });
    EXPECT_EQ(spiky.changes, 0);
    EXPECT_EQ(spiky.scale, 1.0f);
}

TEST(DynamicResolution, ForcedScaleHoldsAndIsClampedToTheFloor) {
    DynamicResolution r;
    r.Force(0.3f);
    EXPECT_FLOAT_EQ(r.Scale(), r.GetSettings().floor);
    Play(r, 100, [](int, float) { return 0.001; });
    EXPECT_FLOAT_EQ(r.Scale(), r.GetSettings().floor);
    r.Force(std::nullopt);
    EXPECT_EQ(r.Scale(), 1.0f);
    Play(r, 100, [](int, float s) { return 0.080 * s * s; });
    EXPECT_FLOAT_EQ(r.Scale(), r.GetSettings().floor);
    r.Reset();
    EXPECT_EQ(r.Scale(), 1.0f);
}

// A large window may go to half (still 540 pixels across), a small one stops at 60 %; a new
// floor above the scale raises it at once, and a forced scale is held to it.
TEST(DynamicResolution, TheFloorFollowsTheWindowSizeAndRaisesALowerScale) {
    const struct {
        int width, height;
        float floor;
    } sizes[] = {{540, 960, 0.6f},   {720, 1280, 0.6f},  {900, 1600, 0.6f},  {1000, 1778, 0.55f},
                 {1080, 1920, 0.5f}, {1920, 1080, 0.5f}, {2160, 3840, 0.5f}, {0, 0, 0.6f}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        EXPECT_FLOAT_EQ(DynamicResolution::FloorFor(size.width, size.height), size.floor);
    }
    DynamicResolution r;
    r.SetFloor(0.5f);
    Play(r, 400, [](int, float s) { return 0.080 * s * s; });
    EXPECT_FLOAT_EQ(r.Scale(), 0.5f);
    r.SetFloor(0.6f);
    EXPECT_FLOAT_EQ(r.Scale(), 0.6f);
    r.Force(0.5f);
    EXPECT_FLOAT_EQ(r.Scale(), 0.6f);
}

}  // namespace
}  // namespace eng
