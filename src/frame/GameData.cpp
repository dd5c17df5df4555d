/*
 * Resets the item and ball maps to starting values: broad defaults first, then the exceptions that
 * overwrite them.
 */
#include "frame/GameData.h"

void GameData::InitItemDict() {
    itemState.Clear();
    ballState.Clear();
    ballUnlockLevelGap.Clear();
    for (int i = 0; i < EnumCount<ItemId>(); ++i)
        itemState.Set(static_cast<ItemId>(i), ItemState::Lock);
    for (int i = 0; i < EnumCount<BallId>(); ++i) {
        ballState.Set(static_cast<BallId>(i), BallState::HardLock);
        ballUnlockLevelGap.Set(static_cast<BallId>(i), 2);
    }
    // Overwrites the loop's 2, so Ball1 alone ends with a gap of 3.
    ballUnlockLevelGap.Set(BallId::Ball1, 3);
    ballUnlockLevelGap.Set(BallId::Ball2, 2);
    itemState.Set(ItemId::A, ItemState::Equiped);
    itemState.Set(ItemId::Squid456, ItemState::Unlock);
    ballState.Set(BallId::Ball0, BallState::Equiped);
}
