// The level manager: which map a level plays, the map it builds, the block rows and the money.

#include <gtest/gtest.h>

#include <set>

#include "frame/DataManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "player/Balls.h"
#include "track/LevelManager.h"
#include "track/MapInstance.h"
#include "track/MapLibrary.h"
#include "track/MapObject.h"

namespace {

// Gives each test an engine with the game's config, a data manager and a level manager. The two
// raw pointers refer to components on the engine's objects, so they are valid only as long as
// engine is. log is declared before engine and therefore outlives it.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The config goes in first, then the data manager, then the level manager, which plays by
        // the record the data manager holds. A failed assertion here makes gtest skip the test
        // body.
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        data = engine.CreateGameObject("Data")->AddComponent<DataManager>();
        manager = LevelManager::CreateInScene();
    }
    void UseMaps(int count) {
        // Only names are listed, t0.json, t1.json and so on; a test that loads a map first puts
        // its data in the MapLibrary under such a name.
        auto storage = std::make_shared<LevelStorageSO>();
        for (int i = 0; i < count; ++i)
            storage->levelList.push_back("t" + std::to_string(i) + ".json");
        manager->levelStorage = storage;
    }
    GameData& Record() { return data->gameData; }

    eng::ScopedLogCapture log;
    eng::Engine engine;
    DataManager* data = nullptr;
    LevelManager* manager = nullptr;
};

TEST_F(LevelManagerTest, AuthoredMapsPlayInOrderThenADrawFromTheWindowAfterTheLastMap) {
    eng::Random::InitState(11);
    struct Case {
        int maps, played;
        std::set<int> window;
    };
    // With W a third of the map count, the draw looks at the W - 1 maps after the one played,
    // wraps past the end and leaves out maps 0 and 1. For 30 maps and map 29, W is 10: 30 to 38
    // become 0 to 8, and 2 to 8 remain.
    const Case cases[] = {
        {30, 29, {2, 3, 4, 5, 6, 7, 8}},  // wraps past the end, skipping maps 0 and 1
        {30, 10, {11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {12, 11, {2}},  // W = 4: 12, 13, 14 → 0, 1, 2
        {12, 5, {6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maps * 100 + c.played);
        UseMaps(c.maps);
        // A level that still has its own map gets that map. Beyond the list the draw takes over,
        // and it depends on manager->level, the map last played.
        Record().level = c.maps - 1;
        EXPECT_EQ(manager->GetLevel(), c.maps - 1);
        Record().level = c.maps + 4;
        manager->level = c.played;
        std::set<int> drawn;
        // With at most nine maps in a window, 300 draws make it practically certain that each one
        // turns up, and the fixed seed keeps the outcome the same from run to run.
        for (int i = 0; i < 300; ++i) drawn.insert(manager->GetLevel());
        EXPECT_EQ(drawn, c.window);
        EXPECT_EQ(drawn.count(c.played), 0u);
    }
}

TEST_F(LevelManagerTest, AnEmptyWindowFallsBackToTheThirdMap) {
    UseMaps(6);
    manager->level = 0;  // W = 2: the window holds only map 1
    // Map 1 is left out of draws, so nothing remains and map 2 is taken. A list of two has no map
    // 2, and its last map, 1, is returned.
    Record().level = 20;
    EXPECT_EQ(manager->GetLevel(), 2);
    EXPECT_TRUE(manager->candidate.empty());
    UseMaps(2);
    EXPECT_EQ(manager->GetLevel(), 1);
}

TEST_F(LevelManagerTest, BlockRowsGrowOncePerFieldCrossedAndTwiceFromLevel37) {
    // Rows are 8 plus rowIncreament, and from level 37 on the increment counts twice: with 5 it
    // gives 13 at level 36 and 18 at level 37.
    EXPECT_EQ(manager->CalculateBreakBlockRow(), 8);
    manager->BallReachEndStageHandle();
    EXPECT_EQ(Record().rowIncreament, 1);
    EXPECT_EQ(Record().endStageReach, 0);
    EXPECT_EQ(manager->CalculateBreakBlockRow(), 9);
    Record().rowIncreament = 5;
    Record().level = 36;
    EXPECT_EQ(manager->CalculateBreakBlockRow(), 13);
    Record().level = 37;
    EXPECT_EQ(manager->CalculateBreakBlockRow(), 18);
}

TEST_F(LevelManagerTest, BrokenBlocksTurnIntoMoneyByIncome) {
    for (int i = 0; i < 3; ++i) manager->AddBreakBlock(1);
    EXPECT_TRUE(log.Contains("acacacaca  3"));
    // Three blocks and the bonus of six make nine, which pay 18, two apiece. UpdateMoney clears
    // the count, so the four blocks added later are paid on their own: 20, five apiece at income
    // 3.
    manager->AddBreakBlockNoFakeText(6);  // the flat end-of-field bonus
    manager->UpdateMoney();
    EXPECT_EQ(manager->EarnedMoney, 18);
    EXPECT_EQ(manager->breakBlockDestroyed, 0);
    Record().incomeMoneyValue = 3;
    manager->AddBreakBlock(4);
    manager->UpdateMoney();
    EXPECT_EQ(manager->EarnedMoney, 20);
}

// A small map of two road pieces with an orb, a gate and an enemy ball, or its Bézier twin.
MapData SmallMap(bool bezier) {
    MapData map;
    map.name = bezier ? "bezier" : "pieces";
    map.isBeizerPath = bezier;
    // Both road forms are filled in for either kind of map; isBeizerPath decides which one counts.
    map.roadList = {{{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}}, {{{0, 0, 30}, {5, 0, 40}}}};
    map.beizerPathList = {{{{0, 0, 0}, {0, 0, 30}, {0, 0, 10}, {0, 0, 20}}},
                          {{{0, 0, 30}, {0, 0, 60}, {0, 0, 40}, {0, 0, 50}}}};
    MapItemData orb;
    orb.mapObjectType = MapObjectType::Orb_blue;
    orb.position = {1, 0, 12};
    orb.rotation = {0, 90, 0};
    MapItemData gate;
    gate.kind = MapItemKind::ScoreGate;
    gate.position = {0, 0, 25};
    gate.settings = ScoreGateSettings{ScoreHandleType::Plus, 5, ScoreHandleType::Multiple, 2};
    map.items = {orb, gate};
    EnemyBallData enemy;
    enemy.node.position = {0, 0, 35};
    enemy.initScore = 12;
    map.enemyBallList = {enemy};
    map.endStartPoint.position = {0, 0, 40};
    map.owerPerOrb = 6;
    return map;
}

TEST_F(LevelManagerTest, LoadMapBuildsTheRoadItemsAndEnemiesOfTheChosenMap) {
    UseMaps(2);
    MapLibrary::Current().Put("t1.json", std::make_shared<MapData>(SmallMap(false)));
    Record().curLevelPrefabs = 1;
    manager->LoadMap();
    MapInstance* map = manager->CurMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(manager->level, 1);
    EXPECT_EQ(map->transform()->GetParent(), manager->mapParent->transform());
    // The path starts at point 1 of piece 0 and carries on into the next piece. A piece index past
    // the last gives an empty path.
    const std::vector<eng::Vector3> fromPiece0 = map->GetPath(0, 1);
    const std::vector<eng::Vector3> expected = {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {5, 0, 40}};
    EXPECT_EQ(fromPiece0, expected);
    EXPECT_EQ(map->GetPath(1, 0).size(), 2u);
    EXPECT_TRUE(map->GetPath(2, 0).empty());
    EXPECT_FLOAT_EQ(map->PowerPerOrb(), 6.0f);
    EXPECT_EQ(map->EndStartPoint()->GetPosition(), (eng::Vector3{0, 0, 40}));

    // A map of road pieces carries its items itself and stores none to create.
    EXPECT_TRUE(map->mapObjectDatas.empty());
    int orbs = 0;
    for (eng::Transform* item : map->transform()->Find("Items")->Children()) {
        eng::Transform* t = item->Find("Orb");
        if (t == nullptr || t->gameObject()->GetTag() != "Orb blue") continue;
        ++orbs;
        EXPECT_NEAR(t->GetPosition().z, 12.0f, 1e-5f);
    }
    EXPECT_EQ(orbs, 1);
    ASSERT_EQ(map->EnemyBallList().size(), 1u);
    EXPECT_NE(map->EnemyBallList()[0]->Label(), nullptr);
}

TEST_F(LevelManagerTest, BezierMapsCreateTheirStoredItemsAtTheSceneRootAndUnloadTakesThem) {
    UseMaps(1);
    MapLibrary::Current().Put("t0.json", std::make_shared<MapData>(SmallMap(true)));
    manager->LoadMap();
    MapInstance* map = manager->CurMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetBeizerPath().size(), 8u);  // shared end points kept
    ASSERT_EQ(map->mapObjectDatas.size(), 1u);
    eng::GameObject* orb = map->target.Get();
    ASSERT_NE(orb, nullptr);
    // The orb is not a child of the map, so removing the map's own object would leave it behind;
    // the reload has to remove it as well.
    EXPECT_EQ(orb->transform()->GetParent(), nullptr);
    ASSERT_NE(orb->GetComponent<MapObject>(), nullptr);
    EXPECT_EQ(orb->GetComponent<MapObject>()->mapObjectType, MapObjectType::Orb_blue);
    ASSERT_NE(orb->transform()->Find("Orb"), nullptr);
    EXPECT_EQ(orb->transform()->Find("Orb")->gameObject()->GetTag(), "Orb blue");
    EXPECT_NEAR(orb->transform()->GetPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(orb->transform()->GetEulerAngles().y, 90.0f, 1e-3f);

    // The Ref turns false once its object is gone, and it is tested after a tick so that the
    // removal has been carried out. The one MapObject then left is the orb of the newly built map.
    eng::Ref<eng::GameObject> orbRef = orb;
    manager->ReloadMap();  // in-scene reuse: the old map's stored items go with it
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(orbRef);
    EXPECT_EQ(engine.FindObjectsOfType<MapObject>().size(), 1u);
}

TEST_F(LevelManagerTest, AMapNumberOrFileThatCannotBeUsedFallsBackToAPlayableMap) {
    UseMaps(3);
    MapLibrary::Current().Put("t0.json", std::make_shared<MapData>(SmallMap(false)));
    MapLibrary::Current().Put("t1.json", nullptr);  // failed to load
    MapLibrary::Current().Put("t2.json", std::make_shared<MapData>(SmallMap(true)));
    Record().curLevelPrefabs = 9;
    manager->LoadMap();
    EXPECT_EQ(manager->level, 0);
    EXPECT_TRUE(log.Contains("Map number 9 is not in the level list of 3 maps; map 0 is played"));
    manager->UnloadMap();
    Record().curLevelPrefabs = 1;
    manager->LoadMap();
    EXPECT_EQ(manager->level, 2);
    ASSERT_NE(manager->CurMap(), nullptr);
    // Of the three entries only t2.json holds a Bézier map, so the flag confirms which data was
    // really built.
    EXPECT_TRUE(manager->CurMap()->IsBeizerPath());
}

}  // namespace
