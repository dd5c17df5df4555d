/*
 * Checks easing functions, keyframed curves, gradients and hex colours against values worked out
 * by hand, with no engine and no state shared between tests. The evaluation tests ask for points
 * inside, on and beyond the keys, since clamping and segment choice go wrong at those borders. The
 * JSON tests write a value, read it back and compare, then feed malformed input and look for the
 * path of the bad element in the exception's message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Ease.h"
#include "platform/core/Gradient.h"

namespace eng {
namespace {

using Json = nlohmann::ordered_json;
// Stands for a stepped tangent in the curve tests: the segment it touches holds its left value and
// does not interpolate.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Walks the enum by number, so the eases must stay contiguous from 0, and one placed after
// InOutBounce is not covered until the loop's bound moves.
TEST(Easing, EveryEaseRunsFromZeroToOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-6f);
        // Clamped outside 0..1.
        EXPECT_NEAR(EvaluateEase(e, -3.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(e, 7.0f), 1.0f, 1e-6f);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    // One letter too many: a near miss gives an empty optional, not the closest ease.
    EXPECT_FALSE(EaseFromName("OutQuadd").has_value());
}

// Expected values follow from the usual formulas. OutQuad at 0.5 is 1 - 0.5² = 0.75, and Unset
// must give the same. InExpo at 0.5 is 2^(10 * (0.5 - 1)) = 2^-5 = 0.03125. OutSine at a third is
// the sine of 30 degrees, and OutBounce at 1 / 2.75 is the first touch of the end value.
TEST(Easing, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Easing, BackAndElasticOvershoot) {
    float maxBack = 0.0f, minInBack = 0.0f, maxElastic = 0.0f;
    // Samples the hundredths strictly between the ends, because at 0 and 1 every ease is pinned
    // and shows no overshoot.
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        maxBack = std::max(maxBack, EvaluateEase(Ease::OutBack, t));
        minInBack = std::min(minInBack, EvaluateEase(Ease::InBack, t));
        maxElastic = std::max(maxElastic, EvaluateEase(Ease::OutElastic, t));
    }
    // OutBack passes the end by about a tenth, and InBack, its mirror image, dips as far below the
    // start.
    EXPECT_NEAR(maxBack, 1.1f, 0.01f);
    EXPECT_NEAR(minInBack, -0.1f, 0.01f);
    EXPECT_GT(maxElastic, 1.2f);
}

// A curve without keys reads 0. A single key gives its value at any time and its slopes are
// ignored: following slope 1 from time 2 to time 9 would give 14, not 7.
TEST(AnimationCurveEvaluate, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    const AnimationCurve one({{2.0f, 7.0f, 1.0f, 1.0f}});
    EXPECT_EQ(one.Evaluate(-5.0f), 7.0f);
    EXPECT_EQ(one.Evaluate(9.0f), 7.0f);
}

TEST(AnimationCurveEvaluate, HermiteWithTangentsScaledBySegmentLength) {
    // Slope 1 tangents over a segment two units long: a straight line only when the tangents are
    // scaled by the segment length.
    const AnimationCurve line({{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 1.0f, 0.0f}});
    // At t = 0.5 the segment position is 0.25, and unscaled tangents would give 0.40625 instead of
    // 0.5. The midpoint t = 1 cannot tell the two apart, because equal tangents cancel there, so
    // the other times matter.
    for (float t : {0.25f, 0.5f, 1.0f, 1.7f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5f) << t;

    // Flat tangents: the smoothstep polynomial 3s² - 2s³.
    const AnimationCurve smooth = AnimationCurve::EaseInOut(1.0f, 10.0f, 3.0f, 20.0f);
    // Time 1.5 is a quarter of the way from 1 to 3: 3/16 - 2/64 = 0.15625 of the rise of 10.
    EXPECT_NEAR(smooth.Evaluate(1.5f), 10.0f + 10.0f * 0.15625f, 1e-4f);
    EXPECT_NEAR(smooth.Evaluate(2.0f), 15.0f, 1e-4f);

    // Three keys: passes through the middle one and uses the right segment after it.
    const AnimationCurve peak({{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}});
    EXPECT_NEAR(peak.Evaluate(1.0f), 1.0f, 1e-6f);
    // Halfway through the segment from 1 to 3, so the value has fallen halfway from 1 to 0.
    EXPECT_NEAR(peak.Evaluate(2.0f), 0.5f, 1e-5f);
}

TEST(AnimationCurveEvaluate, ClampsOutsideTheKeys) {
    const AnimationCurve c = AnimationCurve::Linear(1.0f, 5.0f, 2.0f, 9.0f);
    EXPECT_EQ(c.Evaluate(0.0f), 5.0f);
    EXPECT_EQ(c.Evaluate(100.0f), 9.0f);
    EXPECT_NEAR(c.Evaluate(1.5f), 7.0f, 1e-5f);
    EXPECT_EQ(c.LastKeyTime(), 2.0f);
}

// An infinite tangent on either side of a segment, of either sign, makes it a step. The right key
// takes over exactly at its own time, so 0.999 still reads 1 and 1.0 reads 5.
TEST(AnimationCurveEvaluate, InfiniteTangentHoldsTheLeftValue) {
    const AnimationCurve step({{0, 1, 0, kInf}, {1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    const AnimationCurve stepIn({{0, 1, 0, 0}, {1, 5, -kInf, 0}});
    EXPECT_EQ(stepIn.Evaluate(0.5f), 1.0f);
}

// AddKey returns the index where the key ended up: time 1 lands between 0 and 2. Adding at the
// same time again overwrites that key, so the length stays 3.
TEST(AnimationCurveKeys, SortedOnConstructionAndAddKeyReplacesSameTime) {
    AnimationCurve c({{2, 20, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c.Keys().front().time, 0.0f);
    EXPECT_EQ(c.AddKey({1, 10, 0, 0}), 1);
    EXPECT_EQ(c.AddKey({1, 11, 0, 0}), 1);
    EXPECT_EQ(c.Length(), 3u);
    EXPECT_EQ(c.Evaluate(1.0f), 11.0f);
}

TEST(AnimationCurveJson, RoundTripKeepsInfiniteTangents) {
    const AnimationCurve c({{0, 0, 0, kInf}, {0.5f, 2, -1.5f, 3}, {1, 1, -kInf, 0}});
    const Json j = c.ToJson();
    // The JSON library writes an infinite number as null, so the tangent has to be stored as text
    // to survive the dump and parse below.
    EXPECT_EQ(j["keys"][0]["outTangent"], "Infinity");
    EXPECT_EQ(AnimationCurve::FromJson(j), c);
    EXPECT_EQ(AnimationCurve::FromJson(Json::parse(j.dump())), c);
    // A bare array of keys, with tangents left out, reads too.
    const auto bare = AnimationCurve::FromJson(Json::parse(R"([{"time":0,"value":3}])"));
    EXPECT_EQ(bare.Evaluate(0.0f), 3.0f);
}

// The second argument of FromJson is the root of the reported path, so a caller can tell which
// curve in a larger document is wrong.
TEST(AnimationCurveJson, BadInputNamesThePath) {
    struct Case {
        const char* text;
        const char* path;
    };
    // Each text has one fault. The last row shows that reading refuses keys out of order, while
    // the constructor sorts them.
    const Case cases[] = {
        {R"(5)", "curve: expected"},
        {R"({"points": []})", "curve.keys: missing"},
        {R"({"keys": {}})", "curve.keys: expected"},
        {R"({"keys": [7]})", "curve.keys[0]: expected"},
        {R"({"keys": [{"value": 1}]})", "curve.keys[0].time: missing"},
        {R"({"keys": [{"time": 0, "value": "1"}]})", "curve.keys[0].value: expected"},
        {R"({"keys": [{"time": 0, "value": 1, "inTangent": "lots"}]})",
         "curve.keys[0].inTangent: expected"},
        {R"({"keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 2}]})",
         "curve.keys[1].time: keys must be in increasing"},
    };
    // Only std::runtime_error is caught. The JSON library's own exceptions do not derive from it,
    // so one leaking out of FromJson fails the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            AnimationCurve::FromJson(Json::parse(c.text), "curve");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

TEST(GradientEvaluate, ColourAndAlphaOnSeparateTimelines) {
    const Gradient g({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 1.0f}},
                     {{1.0f, 0.2f}, {0.0f, 0.4f}});
    const Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6f);
    EXPECT_EQ(mid.a, 0.0f);  // past the last alpha key
    // Halfway between the alpha keys at 0.2 and 0.4, whatever the colour keys are doing there.
    EXPECT_NEAR(g.Evaluate(0.3f).a, 0.5f, 1e-6f);
    EXPECT_EQ(g.Evaluate(0.1f).a, 1.0f);  // before the first alpha key
}

TEST(GradientEvaluate, ClampsAndHoldsNearestKey) {
    // With no alpha keys the result is opaque, which is why the expected colours below have alpha
    // 1.
    const Gradient g({{Color(0, 1, 0), 0.25f}, {Color(1, 1, 1), 0.75f}}, {});
    EXPECT_EQ(g.Evaluate(-2.0f), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(0.1f), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(5.0f), Color(1, 1, 1, 1));
    EXPECT_NEAR(g.Evaluate(0.5f).r, 0.5f, 1e-6f);
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::white);
}

TEST(GradientJson, RoundTripAndErrors) {
    // The second colour lies between byte steps (0.1 * 255 = 25.5), so six hex digits could not
    // carry it through the round trip.
    const Gradient g({{Color::FromHex("#FF8000"), 0.0f}, {Color(0.1f, 0.2f, 0.3f), 1.0f}},
                     {{1.0f, 0.0f}, {0.5f, 1.0f}});
    const Json j = g.ToJson();
    EXPECT_EQ(j["colorKeys"][0]["color"], "#FF8000");
    EXPECT_EQ(Gradient::FromJson(Json::parse(j.dump())), g);

    struct Case {
        const char* text;
        const char* path;
    };
    const Case cases[] = {
        {R"([])", "fog: expected an object"},
        {R"({"colorKeys": 3})", "fog.colorKeys: expected"},
        {R"({"colorKeys": [{"time": 0, "color": "#GG0000"}]})", "fog.colorKeys[0].color"},
        {R"({"colorKeys": [{"time": 2, "color": "#FF0000"}]})", "fog.colorKeys[0].time"},
        {R"({"alphaKeys": [{"time": 0}]})", "fog.alphaKeys[0].alpha: missing"},
        {R"({"colorKeys": [{"time": 0, "color": [1, "x", 0]}]})", "fog.colorKeys[0].color[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Gradient::FromJson(Json::parse(c.text), "fog");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

TEST(ColorHex, ParsesBothFormsAndRejectsOthers) {
    const Color c = Color::FromHex("#FF8000");
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    // The leading # is optional, and a fourth pair of digits is alpha: 80 hex is 128.
    EXPECT_NEAR(Color::FromHex("00000080").a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(Color::FromHex("#12aBcD40").ToHex(), "#12ABCD40");
    // Wrong digit counts (none, three, seven) and non-hex letters. Both entry points must refuse
    // the same texts, one with an empty optional and the other by throwing.
    for (const char* bad : {"", "#", "#FFF", "#FF00001", "#FF00ZZ", "red"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Color::TryFromHex(bad).has_value());
        EXPECT_THROW(Color::FromHex(bad), std::invalid_argument);
    }
}

TEST(ColorLerp, ClampedAndUnclamped) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
    // Alpha is blended like the other three channels.
    EXPECT_EQ(Color::Lerp(Color::clear, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(Color::LerpUnclamped(Color::black, Color::white, 1.5f).r, 1.5f, 1e-6f);
}

}  // namespace
}  // namespace eng
