// The difficulty figure the map tools print, on small hand-made maps.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "track/MapDifficulty.h"
#include "track/MapLoader.h"

namespace {

// A straight road of 200 units with the given items.
float Rate(const std::string& items, const std::string& enemies = "[]") {
    const std::string text = R"({"format": 1, "name": "Rated", "roadList": [{"listPoint":
        [[0, 0, 0], [0, 0, 20], [0, 0, 40], [0, 0, 60], [0, 0, 80], [0, 0, 100], [0, 0, 120],
         [0, 0, 140], [0, 0, 160], [0, 0, 180], [0, 0, 200]]}], "items": )" +
                             items + R"(, "enemyBallList": )" + enemies + "}";
    const MapLoadResult loaded = MapLoader::LoadText(text, "rated.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
    return loaded.Ok() ? RateMapDifficulty(*loaded.map).difficulty : -1.0f;
}

TEST(MapDifficulty, FollowsTheDocumentedFormula) {
    struct Case {
        const char* what;
        std::string items;
        std::string enemies;
        float want;
    };
    const Case cases[] = {
        {"an empty road", "[]", "[]", 0.0f},
        {"orbs are free", R"([{"type": "Orb_blue", "at": 50}, {"type": "ba_xanh", "at": 60}])",
         "[]", 0.0f},
        // Two fixed obstacles far apart on 200 units: 1 per 100.
        {"fixed obstacles", R"([{"type": "Dinh", "at": 50}, {"type": "go_1", "at": 150}])", "[]",
         1.0f},
        {"a moving obstacle, a bumper, a red orb",
         R"([{"type": "Tru_zoay", "at": 50}, {"type": "Bumper", "at": 100},
             {"type": "Orb_Red", "at": 150}])",
         "[]", (1.5f + 0.5f + 0.25f) / 2.0f},
        // Close together they close the road: half as much again each.
        {"two obstacles 4 units apart",
         R"([{"type": "Dinh", "at": 50, "side": 1.5}, {"type": "Dinh", "at": 54, "side": -1.5}])",
         "[]", 1.5f},
        // At 20: x2 gives 40, -10 gives 10; the wrong half loses 3/4, weighed twice.
        {"a gate",
         R"([{"type": "ScoreGate", "at": 80, "leftType": "Multiple", "leftScore": 2,
              "rightType": "Minus", "rightScore": 10}])",
         "[]", 0.75f},
        {"an even gate",
         R"([{"type": "ScoreGate", "at": 80, "leftType": "Plus", "leftScore": 5,
              "rightType": "Plus", "rightScore": 5}])",
         "[]", 0.0f},
        {"enemy balls by size, at most 3 each", "[]",
         R"([{"at": 60, "initScore": 10, "cubeizerPointList": [{"controlPointStart": [0, 0, -1],
               "controlPointEnd": [0, 0, -2], "endPoint": [0, 0, -3]}]},
             {"at": 90, "initScore": 500, "cubeizerPointList": [{"controlPointStart": [0, 0, -1],
               "controlPointEnd": [0, 0, -2], "endPoint": [0, 0, -3]}]}])",
         (0.5f + 3.0f) / 2.0f},
        // 40 units of three-way stretch count 1.
        {"a three-way stretch",
         R"([{"type": "tripath_start", "at": 60, "truePath": 1},
             {"type": "tripath_end", "at": 100}])",
         "[]", 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Rate(c.items, c.enemies), c.want, 0.011f) << c.what;
}

}  // namespace
