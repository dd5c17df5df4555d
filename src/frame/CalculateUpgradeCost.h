#pragma once

#include <cstdint>

// Prices of the four upgrades at a given level, and how many upgrades in a row the record's
// money pays for.
class CalculateUpgradeCost {
public:
    static int32_t GetInitScoreCost(int32_t level);
    static int32_t GetIncomeCost(int32_t level);
    static int32_t GetShieldCost(int32_t level);
    static int32_t GetBoosterCost(int32_t level);

    // From the record's current level and money (the DataManager's live record).
    static int32_t GetInitUpgradeTimes();
    static int32_t GetIncomeUpgradeTimes();
    static int32_t GetPowerUpgradeTimes();

    // The counting rule for any price formula.
    static int32_t UpgradeTimes(int32_t (*price)(int32_t), int32_t level, int32_t money);
};
