/*
 * Prices an upgrade as a step per level up to a cap, with a flat price at the lowest levels, and
 * counts how many upgrades in a row the record can pay for. The counters hand a price function, a
 * level and the money to UpgradeTimes, and answer 0 while there is no DataManager.
 */
#include "frame/CalculateUpgradeCost.h"

#include <algorithm>

#include "frame/DataManager.h"
#include "frame/Variables.h"

namespace {
// step × level, capped; computed wide so a huge level cannot overflow before the cap.
int32_t Capped(int32_t level, int32_t step, int32_t cap) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t(level) * step, cap));
}
}  // namespace

int32_t CalculateUpgradeCost::GetInitScoreCost(int32_t level) {
    if (level < 2) return 10;
    return Capped(level, Variables::INIT_SCORE_STEP, Variables::INIT_SCORE_MAX);
}

int32_t CalculateUpgradeCost::GetIncomeCost(int32_t level) {
    if (level == 0) return 10;
    return Capped(level, Variables::INCOME_STEP, Variables::INCOME_MAX);
}

int32_t CalculateUpgradeCost::GetShieldCost(int32_t level) {
    // Step times level would make level 0 free, hence the flat price.
    if (level == 0) return 150;
    return Capped(level, Variables::SHIELD_STEP, Variables::SHIELD_MAX);
}

int32_t CalculateUpgradeCost::GetBoosterCost(int32_t level) {
    if (level < 2) return 20;
    return Capped(level, Variables::BOOSTER_STEP, Variables::BOOSTER_MAX);
}

int32_t CalculateUpgradeCost::UpgradeTimes(int32_t (*price)(int32_t), int32_t level,
                                           int32_t money) {
    // The purchases so far plus the next one, in 64 bits so that it can pass any int32 money. With
    // prices 10, 20, 30 and money 35 it goes 10, 30, 60 and the count is 2.
    int64_t total = price(level);
    int32_t count = 0;
    while (total <= money) {
        ++count;
        total += price(level + count);
    }
    return count;
}

namespace {
const GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}
}  // namespace

int32_t CalculateUpgradeCost::GetInitUpgradeTimes() {
    const GameData* r = Record();
    return r ? UpgradeTimes(GetInitScoreCost, r->playerScore, r->money) : 0;
}

int32_t CalculateUpgradeCost::GetIncomeUpgradeTimes() {
    const GameData* r = Record();
    return r ? UpgradeTimes(GetIncomeCost, r->incomeMoneyValue, r->money) : 0;
}

int32_t CalculateUpgradeCost::GetPowerUpgradeTimes() {
    const GameData* r = Record();
    return r ? UpgradeTimes(GetBoosterCost, r->boostLevel, r->money) : 0;
}
