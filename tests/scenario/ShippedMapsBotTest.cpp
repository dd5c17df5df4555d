// Every shipped map, played headless by a bot that reads the road the way a sensible player
// does: it must reach the end of the road with score to spare.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../track/RoadItemsFixture.h"
#include "bonus/PlayerBonusState.h"
#include "frame/ConfigReader.h"
#include "frame/LevelStorageSO.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Input.h"
#include "track/MapLoader.h"
#include "track/RoadBotSense.h"

namespace player_test {
namespace {

std::vector<std::string> LevelList() {
    eng::DataFiles::SetRoot(SUMBALL_TEST_DATA_DIR);
    ConfigReader reader(LevelStorageSO::kFile);
    std::vector<std::string> names;
    if (auto text = eng::DataFiles::ReadText(LevelStorageSO::kFile))
        if (auto root = reader.ParseRoot(*text, MapLoader::FORMAT))
            if (auto index = LevelStorageSO::Read(reader, *root)) names = index->levelList;
    return names;
}

class ShippedMapBot : public RoadItemsFixture, public ::testing::WithParamInterface<int> {
protected:
    // Drags the first finger so the ball heads for the side the bot wants, as a thumb would.
    void SteerTowards(float want) {
        const float ratio = PlayerInput::pixelToSideMoveRatio();
        if (ratio <= 0.0f) return;
        const float pixels = std::clamp((want - Running().targetSidePos) / ratio, -60.0f, 60.0f);
        if (std::fabs(pixels) < 0.5f) return;
        fingerX += pixels;
        engine.GetInput().Queue({eng::PointerEvent::Type::Move, {fingerX, 600}, 0});
    }
    float fingerX = 540.0f;
};

TEST_P(ShippedMapBot, SensibleBotReachesTheEndOfTheRoad) {
    const std::vector<std::string> names = LevelList();
    ASSERT_LT(GetParam(), static_cast<int>(names.size()));
    const std::string name = names[GetParam()];
    SCOPED_TRACE(name);
    const MapLoadResult loaded = MapLoader::LoadDataFile("maps/" + name);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    engine.GetScreen().width = 1080;
    engine.GetScreen().height = 1920;
    Record().level = GetParam();
    Build();
    road->map = *loaded.map;
    RoadItemTemplates::PlacedItems placed = RoadItemTemplates::PlaceMapItems(road->map);
    road->enemyBallList = placed.enemyBalls;
    Step();
    RoadBotSense sense;
    sense.Scan(engine);
    engine.GetInput().Queue({eng::PointerEvent::Type::Down, {fingerX, 600}, 0});
    StartRun();
    int frames = 0;
    int lowest = Ball().Score();
    int sideRoadFrames = 0;
    int tripathFrames = 0;
    int trueHalfFrames = 0;
    while (con->currentState() == con->runningState.get() && !Running().IsEndGame() &&
           frames++ < 60 * 120) {
        SteerTowards(sense.WantedSide());
        Step();
        lowest = std::min(lowest, Ball().Score());
        if (Running().GetRunningSpeed() > 15.0f) ++sideRoadFrames;
        if (Running().isTripath) {
            ++tripathFrames;
            if (Running().CheckBallPos(*con) == Running().truePath) ++trueHalfFrames;
        }
    }
    // A sensible player drives every side road and keeps to the true half of a three-way stretch.
    EXPECT_EQ(sideRoadFrames > 0, !road->map.sideRoads.empty());
    EXPECT_GE(trueHalfFrames, tripathFrames * 8 / 10);
    EXPECT_FALSE(Running().IsEndGame()) << "died at " << RigZ() << " after " << frames << " frames";
    EXPECT_EQ(con->currentState(), con->bonusState.get());
    EXPECT_GT(Ball().Score(), 0);
    std::printf(
        "  %s: score %d at the end of the road (lowest %d), %.1f s, %d hurts, %d s on side roads, "
        "%d/%d three-way frames on the true half\n",
        name.c_str(), Ball().Score(), lowest, frames / 60.0, calls.Count("sound ObstacleBump"),
        sideRoadFrames / 60, trueHalfFrames, tripathFrames);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedMapBot, ::testing::Range(0, 30));

}  // namespace
}  // namespace player_test
