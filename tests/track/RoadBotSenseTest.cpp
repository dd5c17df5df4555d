// The bot's road sense keeps the items it gathered around the ball between frames: what it
// kept must follow the ball into new cells and must not outlive a new scan of the scene.

#include <gtest/gtest.h>

#include <cmath>

#include "RoadItemsFixture.h"
#include "track/RoadBotSense.h"

namespace player_test {
namespace {

using RoadBotSenseTest = RoadItemsFixture;

// Far enough from the start that its cell is outside what the bot gathers there.
constexpr float kFarZ = 120.0f;

TEST_F(RoadBotSenseTest, SeesAnObstacleInACellItReachesLater) {
    Build();
    Place(ObjectAt(MapObjectType::tru_can_static, kFarZ));
    Step();
    RoadBotSense sense;
    sense.Scan(engine);
    EXPECT_EQ(sense.WantedSide(), 0.0f) << "nothing ahead: the ball stays in the middle";
    con->transform()->SetPosition({0, 0, kFarZ - 8.0f});
    EXPECT_GT(std::fabs(sense.WantedSide()), 0.5f) << "the obstacle ahead is not steered round";
}

TEST_F(RoadBotSenseTest, TheLanesFollowTheRoadsLimit) {
    // An obstacle in the middle sends the ball to a lane beside it, and that lane must lie
    // within the road as wide as it is now, not as it was when the lanes were last laid out.
    Build();
    Place(ObjectAt(MapObjectType::tru_can_static, RigZ() + 8.0f));
    Step();
    RoadBotSense sense;
    sense.Scan(engine);
    PlayerRunningState& running = *con->runningState;
    for (const float limit : {2.85f, 1.6f, 2.85f}) {
        SCOPED_TRACE(limit);
        running.maxSideMove = limit;
        const float side = std::fabs(sense.WantedSide());
        EXPECT_GT(side, 0.5f) << "the obstacle ahead is not steered round";
        EXPECT_LE(side, limit - 0.1f + 1e-6f) << "a lane lies off the road";
    }
}

TEST_F(RoadBotSenseTest, AnItemDestroyedSinceTheLastFrameIsNoLongerSteeredRound) {
    // The bot keeps the objects it found while the scene neither gains nor loses one; an
    // obstacle gone since must be forgotten, also when new objects took its place and the scene
    // holds as many objects as before (they may even sit where the obstacle's memory was).
    Build();
    RoadBotSense sense;
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        eng::GameObject* obstacle = Place(ObjectAt(MapObjectType::tru_can_static, RigZ() + 8.0f));
        const eng::Vector3 where = obstacle->transform()->GetPosition();
        Step();
        sense.Scan(engine);
        ASSERT_GT(std::fabs(sense.WantedSide()), 0.5f) << "the obstacle ahead is not steered round";
        const size_t before = eng::ObjectRegistry::Current()->LiveCount();
        eng::Destroy(obstacle);
        Step();
        while (replaced && eng::ObjectRegistry::Current()->LiveCount() < before)
            engine.CreateGameObject("Stand-in")->transform()->SetPosition(where);
        EXPECT_EQ(sense.WantedSide(), 0.0f) << "a destroyed obstacle is still steered round";
    }
}

TEST_F(RoadBotSenseTest, ANewScanSeesItemsCreatedSinceTheLastOne) {
    Build();
    RoadBotSense sense;
    sense.Scan(engine);
    EXPECT_EQ(sense.WantedSide(), 0.0f);
    Place(ObjectAt(MapObjectType::tru_can_static, RigZ() + 8.0f));
    Step();
    sense.Scan(engine);
    EXPECT_GT(std::fabs(sense.WantedSide()), 0.5f) << "the obstacle ahead is not steered round";
}

}  // namespace
}  // namespace player_test
