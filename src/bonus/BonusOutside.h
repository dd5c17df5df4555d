#pragma once

// The game-wide calls of the bonus stage that the player's own wiring (PlayerOutside) does not
// already offer: the level manager's block count, the end-of-level analytics and attribution,
// the winning sound, the interstitial and the end screen. Each reaches its manager when the scene
// has one and is told, as one line, to the same listener as the player's calls, so the
// simulator's trace and the tests see the whole ending in order.

#include <functional>
#include <string>

#include "frame/Enums.h"

class BonusLevelLink;
struct GameData;

namespace BonusOutside {

// The live progress record, or null in a scene without a data manager.
GameData* Record();

// The level manager's calls; `level` may be null (a scene without one).
void AddBreakBlock(BonusLevelLink* level, int num);
void BallReachEndStageHandle(BonusLevelLink* level);
// Turns the blocks counted so far into the level's earned money.
void CalculateEndgame(BonusLevelLink* level);
void ResetTimeFailed();
void PlayWinning();

// Analytics and attribution of a won level.
void LevelAchieved(const std::string& level);
void LevelComplete(const std::string& nameGame, int timeplayed);
void LevelCheckPointEnd(const std::string& level);
void PlayerReachEnd(const std::string& level);

// The remote switch that allows interstitials on the second level.
bool IsShowAdsInLv1_2();
// Shows an interstitial, then runs onFinish; without an ads manager onFinish runs at once.
void ShowInterstitial(const std::string& placement, std::function<void()> onFinish);
// Closes every screen and opens `id`.
void CloseAllAndOpen(UICanvasID id);

}  // namespace BonusOutside
