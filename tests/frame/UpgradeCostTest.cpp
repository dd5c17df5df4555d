/*
 * Pins the upgrade price tables and the counts of upgrades that a sum of money covers. The price
 * functions depend on the level alone, so the first test calls them straight from a table. The
 * counters take no arguments and read the game record instead, so the second test sets up an
 * engine with a DataManager and changes that record between calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frame/CalculateUpgradeCost.h"
#include "frame/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/null/MemoryPreferenceStore.h"

// Init and booster ask a flat 10 or 20 up to level 1, then 60 or 100 times the level: init at 4 is
// 240. Income is flat only at level 0 and 80 per level after it; shield treats level 0 as level 1.
// Past the cap (20 for shield, 50 for the others) the price stays put.
TEST(CalculateUpgradeCost, PriceTable) {
    struct Case {
        int32_t (*price)(int32_t);
        const char* name;
        int level;
        int cost;
    } cases[] = {
        {CalculateUpgradeCost::GetInitScoreCost, "init", 0, 10},
        {CalculateUpgradeCost::GetInitScoreCost, "init", 1, 10},
        {CalculateUpgradeCost::GetInitScoreCost, "init", 2, 120},
        {CalculateUpgradeCost::GetInitScoreCost, "init", 4, 240},
        {CalculateUpgradeCost::GetInitScoreCost, "init", 50, 3000},
        {CalculateUpgradeCost::GetInitScoreCost, "init", 51, 3000},
        {CalculateUpgradeCost::GetIncomeCost, "income", 0, 10},
        {CalculateUpgradeCost::GetIncomeCost, "income", 1, 80},
        {CalculateUpgradeCost::GetIncomeCost, "income", 3, 240},
        {CalculateUpgradeCost::GetIncomeCost, "income", 50, 4000},
        {CalculateUpgradeCost::GetIncomeCost, "income", 1000, 4000},
        {CalculateUpgradeCost::GetShieldCost, "shield", 0, 150},
        {CalculateUpgradeCost::GetShieldCost, "shield", 1, 150},
        {CalculateUpgradeCost::GetShieldCost, "shield", 3, 450},
        {CalculateUpgradeCost::GetShieldCost, "shield", 20, 3000},
        {CalculateUpgradeCost::GetShieldCost, "shield", 21, 3000},
        {CalculateUpgradeCost::GetBoosterCost, "booster", 0, 20},
        {CalculateUpgradeCost::GetBoosterCost, "booster", 1, 20},
        {CalculateUpgradeCost::GetBoosterCost, "booster", 2, 200},
        {CalculateUpgradeCost::GetBoosterCost, "booster", 50, 5000},
        {CalculateUpgradeCost::GetBoosterCost, "booster", 51, 5000},
        {CalculateUpgradeCost::GetBoosterCost, "booster", 2000000000, 5000},  // no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level));
        EXPECT_EQ(c.price(c.level), c.cost);
    }
}

TEST(CalculateUpgradeCost, CountersFollowTheRecord) {
    eng::Engine engine;
    engine.Services().Set<eng::IPreferenceStore>(std::make_shared<eng::MemoryPreferenceStore>());
    // A reference into the component, not a copy: the writes to record below are what the counters
    // see.
    GameData& record = engine.CreateGameObject("Data")->AddComponent<DataManager>()->gameData;

    struct Case {
        int money;
        int init, income, power;
    } cases[] = {
        {0, 0, 0, 0},   {9, 0, 0, 0},
        {129, 1, 2, 1},                  // init: 10 + 120 > 129; income: 10 + 80 <= 129
        {130, 2, 2, 1}, {240, 2, 2, 2},  // power: 20 + 200 <= 240
    };
    // Counting adds up successive prices until the next one no longer fits. With 240, income pays
    // 10 + 80 = 90 and stops, since another 160 would make 250.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        record.money = c.money;
        EXPECT_EQ(CalculateUpgradeCost::GetInitUpgradeTimes(), c.init);
        EXPECT_EQ(CalculateUpgradeCost::GetIncomeUpgradeTimes(), c.income);
        EXPECT_EQ(CalculateUpgradeCost::GetPowerUpgradeTimes(), c.power);
    }
    // From score 50 on, each init upgrade costs the capped 3000, so 9000 is used up exactly by
    // three.
    record.playerScore = 50;
    record.money = 9000;
    EXPECT_EQ(CalculateUpgradeCost::GetInitUpgradeTimes(), 3);
}
