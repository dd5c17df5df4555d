/*
 * Checks the level maps in the test data folder, and the map generator, through the same loader.
 * The level list is read once, each map it names is loaded, and the result is kept for the tests
 * that look at it. Those tests ask for enough maps with unique names, two gentle ones at the
 * start, and at least one use of each item kind across the whole set. Generated maps are made in
 * memory and need none of that shared data.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/ConfigReader.h"
#include "frame/LevelStorageSO.h"
#include "platform/core/DataFiles.h"
#include "track/MapGenerator.h"
#include "track/MapLoader.h"
#include "track/MapObjectRole.h"

namespace {

// The two lists run in parallel: a name and its map are added together, and only for maps that
// loaded.
struct ShippedMaps {
    std::vector<std::string> names;
    std::vector<MapData> maps;
};

// The static is filled on the first call, so load failures are reported in whichever test asks
// first. Later tests just see the maps that did load.
const ShippedMaps& LoadShipped() {
    static const ShippedMaps shipped = [] {
        ShippedMaps s;
        // The root has to be set before the level list or a map is read, as both are found through
        // it.
        eng::DataFiles::SetRoot(SUMBALL_TEST_DATA_DIR);
        ConfigReader reader(LevelStorageSO::kFile);
        std::shared_ptr<LevelStorageSO> index;
        if (auto text = eng::DataFiles::ReadText(LevelStorageSO::kFile))
            if (auto root = reader.ParseRoot(*text, MapLoader::FORMAT))
                index = LevelStorageSO::Read(reader, *root);
        for (const auto& e : reader.errors) ADD_FAILURE() << e.ToString();
        if (!index) {
            ADD_FAILURE() << "no level list";
            return s;
        }
        for (const auto& name : index->levelList) {
            const auto result = MapLoader::LoadDataFile("maps/" + name);
            EXPECT_TRUE(result.Ok()) << result.ErrorText();
            // A broken map is reported and left out while the rest still load. The ones after it
            // move up, so positions in the list count loaded maps only.
            if (result.Ok()) {
                s.names.push_back(name);
                s.maps.push_back(*result.map);
            }
        }
        return s;
    }();
    return shipped;
}

// Score gates, enemy gates and trial spots are not of kind Object and so do not count as hazards.
// A role missing from the switch counts as harmless, so a new dangerous role has to be added here.
bool IsHazard(const MapItemData& item) {
    if (item.kind != MapItemKind::Object) return false;
    switch (RoleOf(item.mapObjectType)) {
        case MapObjectRole::Obstacle:
        case MapObjectRole::MovingObstacle:
        case MapObjectRole::Bumper:
        case MapObjectRole::Fall:
        case MapObjectRole::JumpPad:
        case MapObjectRole::TripathStart:
            return true;
        default:
            return false;
    }
}

}  // namespace

TEST(ShippedMaps, AllTwelveOrMoreLoadWithoutErrors) {
    const auto& shipped = LoadShipped();
    // Random repeats draw from a window a third of the list long past the two first maps:
    // fewer than 12 maps can leave that window empty.
    EXPECT_GE(shipped.maps.size(), 12u);
    std::set<std::string> names;
    for (const auto& m : shipped.maps) {
        // insert gives false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(m.name).second) << "two maps called " << m.name;
        EXPECT_FALSE(m.items.empty()) << m.name;
    }
}

TEST(ShippedMaps, FirstTwoAreGentle) {
    const auto& shipped = LoadShipped();
    // This must stop the test, since the loop below indexes maps 0 and 1.
    ASSERT_GE(shipped.maps.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const MapData& m = shipped.maps[i];
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(m.enemyBallList.empty());
        EXPECT_TRUE(m.sideRoads.empty());
        for (const auto& item : m.items) EXPECT_FALSE(IsHazard(item));
    }
}

// The item components come later; every kind they bring to life already has a place to stand.
TEST(ShippedMaps, TogetherPlaceEveryKindOfItem) {
    const auto& shipped = LoadShipped();
    std::set<int> objectKinds;
    std::set<MapItemKind> builtIn;
    bool bezier = false, sideRoad = false, enemies = false;
    for (const auto& m : shipped.maps) {
        bezier = bezier || m.isBeizerPath;
        sideRoad = sideRoad || !m.sideRoads.empty();
        enemies = enemies || !m.enemyBallList.empty();
        // Objects are noted by their type and all other items by their kind, since an object's
        // kind alone would not tell which one it is. Items on side roads count too.
        auto note = [&](const MapItemData& item) {
            if (item.kind == MapItemKind::Object)
                objectKinds.insert(ToInt(item.mapObjectType));
            else
                builtIn.insert(item.kind);
        };
        for (const auto& item : m.items) note(item);
        for (const auto& side : m.sideRoads)
            for (const auto& item : side.items) note(item);
    }
    // Walks the enum as 0 up to its count, so a newly added object type fails here until some map
    // places it.
    for (int k = 0; k < EnumCount<MapObjectType>(); ++k)
        EXPECT_TRUE(objectKinds.count(k)) << EnumName(static_cast<MapObjectType>(k));
    EXPECT_TRUE(builtIn.count(MapItemKind::ScoreGate));
    EXPECT_TRUE(builtIn.count(MapItemKind::EnemyGate));
    EXPECT_TRUE(builtIn.count(MapItemKind::TrialCharacter));
    EXPECT_TRUE(bezier);
    EXPECT_TRUE(sideRoad);
    EXPECT_TRUE(enemies);
}

TEST(GeneratedMaps, AreValidAndRepeatable) {
    // Zero is included because a map without items must still load.
    for (int items : {0, 1, 37, 500}) {
        SCOPED_TRACE(items);
        const auto a = MapGenerator::GenerateLongMap(items, 7);
        const auto result = MapLoader::LoadJson(a, "generated.json");
        ASSERT_TRUE(result.Ok()) << result.ErrorText();
        EXPECT_EQ(static_cast<int>(result.map->items.size()), items);
        EXPECT_EQ(a, MapGenerator::GenerateLongMap(items, 7));
    }
    // A different second argument must change the text, or the repeat check above would pass for a
    // generator that ignores it.
    EXPECT_NE(MapGenerator::GenerateLongMap(100, 1), MapGenerator::GenerateLongMap(100, 2));
}
