// The map generator's promises: the same seed gives the same file, and what it makes at any
// difficulty is a valid map the simulator's bot wins, harder by the tools' own figure as the
// difficulty rises.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "frame/GameManager.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "player/PlayerBalls.h"
#include "player/PlayerInput.h"
#include "sim/MapProver.h"
#include "track/MapDifficulty.h"
#include "track/MapGenerator.h"
#include "track/MapLoader.h"

namespace {

// Generates maps from a seed, a difficulty, a length and a Bézier flag, and judges the JSON by
// what its consumers make of it. The text itself is compared for repeatability; the loader, the
// difficulty rating and a bot's playthrough check the rest. The data root and the console's debug
// output are set through static calls that outlast a fixture, so TearDown has to put both back for
// the tests that follow.
class PlayableMapGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        eng::DataFiles::SetRoot(SUMBALL_TEST_DATA_DIR);
        eng::Log::SetConsoleDebugEnabled(false);
    }
    void TearDown() override {
        eng::DataFiles::SetRoot("");
        eng::Log::SetConsoleDebugEnabled(true);
    }
};

TEST_F(PlayableMapGenerator, TheSameSeedGivesTheSameFile) {
    for (bool bezier : {false, true}) {
        const auto a = MapGenerator::GeneratePlayableMap(7, 0.5f, 400, bezier);
        EXPECT_EQ(a.dump(), MapGenerator::GeneratePlayableMap(7, 0.5f, 400, bezier).dump());
        // Only the seed differs here, and only the difficulty on the next line, so a generator
        // that ignored either argument would fail.
        EXPECT_NE(a.dump(), MapGenerator::GeneratePlayableMap(8, 0.5f, 400, bezier).dump());
        EXPECT_NE(a.dump(), MapGenerator::GeneratePlayableMap(7, 0.6f, 400, bezier).dump());
    }
}

TEST_F(PlayableMapGenerator, EveryDifficultyValidatesIsWonAndHarderScoresHigher) {
    for (bool bezier : {false, true})
        for (uint32_t seed : {1u, 2u, 3u, 11u}) {
            float easiest = 0;
            // The order matters: the pass at 0 stores the figure that the pass at 1 is compared
            // with. The middle difficulty only has to load and be won.
            for (float difficulty : {0.0f, 0.5f, 1.0f}) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << ", difficulty "
                                                  << difficulty << (bezier ? ", Bézier" : ""));
                const auto json = MapGenerator::GeneratePlayableMap(seed, difficulty, 500, bezier);
                MapLoadResult loaded = MapLoader::LoadJson(json, "generated.json");
                ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
                // Rated before the playthrough, because the map is moved out of the load result
                // there and must not be read afterwards.
                const float figure = RateMapDifficulty(*loaded.map).difficulty;
                if (difficulty == 0.0f) easiest = figure;
                if (difficulty == 1.0f) {
                    EXPECT_GT(figure, easiest);
                }
                std::string error;
                const LevelSummary played =
                    PlayMapOnce(std::make_shared<const MapData>(std::move(*loaded.map)), 1, error);
                EXPECT_EQ(played.result, "win") << error;
                EXPECT_GT(played.scoreEndOfRoad, 0);
            }
        }
}

TEST_F(PlayableMapGenerator, LengthIsKeptWithinTheToolsBounds) {
    for (float asked : {10.0f, 600.0f, 1e6f}) {
        MapLoadResult loaded = MapLoader::LoadJson(
            MapGenerator::GeneratePlayableMap(3, 0.3f, asked, false), "generated.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        const float want = std::clamp(asked, MapGenerator::kMinLength, MapGenerator::kMaxLength);
        // The tolerance is a tenth of the clamped length, not of the one asked for: a wanted
        // length of 600 accepts 540 to 660.
        EXPECT_NEAR(RateMapDifficulty(*loaded.map).length, want, 0.1f * want) << asked;
    }
}

}  // namespace
