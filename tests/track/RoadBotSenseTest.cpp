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
