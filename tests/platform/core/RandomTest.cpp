/*
 * Checks that random draws repeat for a given seed, keep to their bounds and spread evenly. The
 * first test draws through the static Random calls while an Engine is alive; the others seed a
 * RandomService directly and build no engine. The seeds are constants, so the statistical limits
 * meet the same draws on each run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace eng {
namespace {

TEST(Random, SameSeedSameStreamPerEngine) {
    std::vector<int> first;
    {
        // This engine is gone before the second one is built, so equal draws come from the seed
        // alone.
        Engine engine;
        Random::InitState(1234);
        for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    }
    Engine engine;
    Random::InitState(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
    Random::InitState(1235);
    int same = 0;
    // Unrelated streams agree about once in 1000 draws, so 5 matches in 20 would be no accident.
    for (int i = 0; i < 20; ++i) same += Random::Range(0, 1000) == first[i];
    EXPECT_LT(same, 5);
}

TEST(Random, IntegerRangeExcludesMaxAndCoversEveryValue) {
    RandomService rng(7);
    int counts[4] = {};
    for (int i = 0; i < 4000; ++i) {
        const int v = rng.Range(6, 10);
        ASSERT_GE(v, 6);
        ASSERT_LT(v, 10);
        ++counts[v - 6];
    }
    for (int c : counts) EXPECT_GT(c, 850);  // about 1000 each

    EXPECT_EQ(rng.Range(5, 5), 5);
    // A reversed range, like an empty one, gives back its first argument.
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Range(-3, -2), -3);
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (int i = 0; i < 100; ++i) EXPECT_LT(rng.Range(lo, hi), hi);  // no overflow on the span
}

TEST(Random, FloatRangeIncludesBothEnds) {
    RandomService rng(99);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float r = rng.Range(-2.5f, 4.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 4.0f);
    }
    // About 20 of the 200000 draws should fall within 1e-4 of either end.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
    EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
    const float swapped = rng.Range(4.0f, 1.0f);
    EXPECT_TRUE(swapped >= 1.0f && swapped <= 4.0f);
}

TEST(Random, GeometricDrawsStayInTheirShapes) {
    RandomService rng(5);
    // Even draws cancel out: the mean of 5000 unit vectors is about 1/sqrt(5000) = 0.014 long.
    Vector3 mean{0, 0, 0};
    for (int i = 0; i < 5000; ++i) {
        EXPECT_LE(glm::length(rng.InsideUnitCircle()), 1.0f + 1e-5f);
        EXPECT_LE(glm::length(rng.InsideUnitSphere()), 1.0f + 1e-5f);
        const Vector3 on = rng.OnUnitSphere();
        EXPECT_NEAR(glm::length(on), 1.0f, 1e-4f);
        mean += on;
    }
    // Spread over the whole sphere, not one side of it.
    EXPECT_LT(glm::length(mean / 5000.0f), 0.05f);
}

}  // namespace
}  // namespace eng
