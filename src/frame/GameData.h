#pragma once

#include <cstdint>
#include <vector>

#include "frame/Enums.h"
#include "frame/SerializableDictionary.h"

// The player's whole progress: one live record owned by the DataManager and changed in place.
// Members are stored in declaration order; VisitFields is the single list that both the writer
// and the reader walk, so the stored text follows this order exactly.
struct GameData {
    static constexpr int32_t kDataKey = 10320232;
    static constexpr int32_t kItemDictVer = 1;

    int32_t dataKey = kDataKey;
    int32_t playerScore = 1;
    int32_t incomeMoneyValue = 0;
    int32_t shieldLevel = 0;
    int32_t boostLevel = 1;
    int32_t money = 0;
    bool isSoundOn = true;
    bool isMusicOn = true;
    bool isVibrateOn = true;
    SerializableDictionary<ItemId, ItemState> itemState;
    SerializableDictionary<BallId, BallState> ballState;
    ItemId curAplhabet = ItemId::A;
    BallId curBall = BallId::Ball0;
    BallId unlockTarget = BallId::Ball1;
    SerializableDictionary<BallId, int32_t> ballUnlockLevelGap;
    int32_t level = 0;
    int32_t baseUnlockLevel = 0;
    bool isBallUnlockable = true;
    int32_t endStageReach = 0;
    int32_t rowIncreament = 0;
    int32_t curLevelPrefabs = 0;
    BackgroundColor curBackgroundColor = BackgroundColor::Bright;
    int32_t lastChangeBackgroundLevel = 0;
    float bestDist = 0.0f;
    std::vector<int32_t> levelCheckpointStart;
    std::vector<int32_t> levelCheckPointEnd;
    int32_t itemDictVer = kItemDictVer;
    ItemId curRandomItem = ItemId::A;
    int32_t curRandomItemLevel = 0;
    std::vector<int32_t> notifyBall;
    bool isReviewed = false;

    // A new record: letter A (equipped) and Squid456 owned, Ball0 owned and equipped, Ball1
    // earned over 3 levels and every later ball over 2.
    GameData() { InitItemDict(); }
    void InitItemDict();

    bool operator==(const GameData&) const = default;

    template <class Visitor>
    void VisitFields(Visitor& v) {
        v("dataKey", dataKey);
        v("playerScore", playerScore);
        v("incomeMoneyValue", incomeMoneyValue);
        v("shieldLevel", shieldLevel);
        v("boostLevel", boostLevel);
        v("money", money);
        v("isSoundOn", isSoundOn);
        v("isMusicOn", isMusicOn);
        v("isVibrateOn", isVibrateOn);
        v("itemState", itemState);
        v("ballState", ballState);
        v("curAplhabet", curAplhabet);
        v("curBall", curBall);
        v("unlockTarget", unlockTarget);
        v("ballUnlockLevelGap", ballUnlockLevelGap);
        v("level", level);
        v("baseUnlockLevel", baseUnlockLevel);
        v("isBallUnlockable", isBallUnlockable);
        v("endStageReach", endStageReach);
        v("rowIncreament", rowIncreament);
        v("curLevelPrefabs", curLevelPrefabs);
        v("curBackgroundColor", curBackgroundColor);
        v("lastChangeBackgroundLevel", lastChangeBackgroundLevel);
        v("bestDist", bestDist);
        v("levelCheckpointStart", levelCheckpointStart);
        v("levelCheckPointEnd", levelCheckPointEnd);
        v("itemDictVer", itemDictVer);
        v("curRandomItem", curRandomItem);
        v("curRandomItemLevel", curRandomItemLevel);
        v("notifyBall", notifyBall);
        v("isReviewed", isReviewed);
    }
};
