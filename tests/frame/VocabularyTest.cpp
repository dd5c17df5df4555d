/*
 * Pins the shared vocabulary of the game: enum numbers, conversions between enums, names and
 * integers, display text, tags and vector constants. Expected values are written out as literals,
 * so a renumbered or renamed entry fails here. The tests don't depend on each other, and only the
 * tag test needs an engine, to create the object it tags.
 */
#include <gtest/gtest.h>

#include "frame/AnimString.h"
#include "frame/EnumString.h"
#include "frame/Enums.h"
#include "frame/Variables.h"
#include "frame/Vector3Pot.h"
#include "platform/core/Engine.h"

// An entry inserted ahead of one of these moves its number. ItemId runs through the letters first,
// A = 0 to Z = 25, so Squid456 comes out as 26.
TEST(Enums, StoredNumbersAreFixed) {
    EXPECT_EQ(ToInt(ItemId::Squid456), 26);
    EXPECT_EQ(ToInt(ItemId::A), 0);
    EXPECT_EQ(ToInt(ItemId::Z), 25);
    EXPECT_EQ(ToInt(ItemId::witch), 47);
    EXPECT_EQ(ToInt(BallState::Equiped), 3);
    EXPECT_EQ(ToInt(BackgroundColor::Orange), 4);
    EXPECT_EQ(ToInt(SoundType::Winning), 16);
    EXPECT_EQ(ToInt(EffectType::TallBreakBolckDestroyed), 17);
    EXPECT_EQ(ToInt(UICanvasID::Inet), 10);
    EXPECT_EQ(ToInt(MapObjectType::Orb_blue), 19);
    EXPECT_EQ(ToInt(CameraPositionType::CamEndingPos), 6);
}

TEST(Enums, NamesAndNumbersRoundTrip) {
    EXPECT_EQ(EnumName(ItemId::squidsoilder), "squidsoilder");
    EXPECT_EQ(EnumFromName<MapObjectType>("tru_bua_quay_counter_clockwise"),
              MapObjectType::tru_bua_quay_counter_clockwise);
    EXPECT_EQ(EnumFromInt<BallId>(10), BallId::Ball10);
    // BallId ends at 10. A number outside 0 to 10 gives an empty optional instead of an enum value
    // that has no member.
    EXPECT_FALSE(EnumFromInt<BallId>(11).has_value());
    EXPECT_FALSE(EnumFromInt<BallId>(-1).has_value());
    EXPECT_FALSE(EnumFromName<ItemId>("squid456").has_value());  // names are case sensitive
    EXPECT_EQ(EnumName(static_cast<SoundType>(99)), "");
}

TEST(EnumString, FormattedText) {
    // The BallId overload gives empty text for every ball, unlike the string overload below, which
    // splits words.
    for (int i = 0; i < EnumCount<BallId>(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EnumString::ToFormattedText(static_cast<BallId>(i)), "");
    }
    // A space goes in before a capital inside the text but not before the first letter, and text
    // without capitals stays as it is. Blanks alone come back empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"GlassBreak", "Glass Break"},
                 {"TallBreakBolckDestroyed", "Tall Break Bolck Destroyed"},
                 {"squid", "squid"},
                 {"  ", ""},
                 {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(EnumString::ToFormattedText(c.in), c.out);
    }
}

TEST(Tags, ComparedExactly) {
    eng::Engine engine;
    eng::GameObject* orb = engine.CreateGameObject("orb");
    // Set through Tags and compared through Variables, so the two constants have to hold the same
    // text.
    orb->SetTag(Tags::TAG_ORB_BLUE);
    EXPECT_TRUE(orb->CompareTag(Variables::TAG_ORB_BLUE));
    orb->SetTag("Orb Blue");
    EXPECT_FALSE(orb->CompareTag(Variables::TAG_ORB_BLUE));
    EXPECT_STREQ(Variables::TAG_PLAYER_BALL, "Player Ball");
    EXPECT_STREQ(AnimString::HOME_PANEL_NORMAL, "Home Normal");
}

TEST(Vector3Pot, GetVector3ReturnsACopy) {
    const eng::Vector3 a = Vector3Pot::GetVector3(1, 2, 3);
    const eng::Vector3 b = Vector3Pot::GetVector3(4, 5, 6);
    EXPECT_EQ(a, eng::Vector3(1, 2, 3));
    EXPECT_EQ(b, eng::Vector3(4, 5, 6));
    EXPECT_EQ(Vector3Pot::forward, eng::Vector3(0, 0, 1));
}
