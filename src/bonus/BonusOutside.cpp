/*
 * Carries the calls of the bonus ending to the managers the scene has. Apart from the two queries,
 * Record and IsShowAdsInLv1_2, each function first reports one line through
 * PlayerOutside::TellCall and then makes its call. A missing manager is skipped after the report,
 * so the trace reads the same with or without it. The level manager is handed in by the caller,
 * while the other managers are looked up anew on each call.
 */
#include "bonus/BonusOutside.h"

#include <map>

#include "bonus/BonusLinks.h"
#include "frame/AudioManager.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "player/PlayerOutside.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/AppsflyerEventRegister.h"
#include "services/FirebaseManager.h"

namespace BonusOutside {

GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

void AddBreakBlock(BonusLevelLink* level, int num) {
    PlayerOutside::TellCall("level AddBreakBlock " + std::to_string(num));
    if (level != nullptr) level->AddBreakBlock(num);
}

void BallReachEndStageHandle(BonusLevelLink* level) {
    PlayerOutside::TellCall("level BallReachEndStageHandle");
    if (level != nullptr) level->BallReachEndStageHandle();
}

void CalculateEndgame(BonusLevelLink* level) {
    PlayerOutside::TellCall("game CalculateEndgame");
    // The game manager's end-of-level sum is the level manager's money update.
    if (level != nullptr) level->UpdateMoney();
}

// Without a game manager the static count is cleared directly, so the reset takes effect either
// way.
void ResetTimeFailed() {
    PlayerOutside::TellCall("game ResetTimeFailed");
    if (GameManager* gm = GameManager::ins.Get())
        gm->ResetTimeFailed();
    else
        GameManager::timeFailed = 0;
}

void PlayWinning() {
    PlayerOutside::TellCall("sound PlayWinning");
    if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayWinning();
}

void LevelAchieved(const std::string& level) {
    PlayerOutside::TellCall("attribution af_level_achieved af_level=" + level);
    AppsflyerEventRegister::SendEvent("af_level_achieved", {{"af_level", level}});
}

void LevelComplete(const std::string& nameGame, int timeplayed) {
    PlayerOutside::TellCall("analytics level_complete " + nameGame + " " +
                            std::to_string(timeplayed));
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->level_complete(nameGame, timeplayed);
}

void LevelCheckPointEnd(const std::string& level) {
    PlayerOutside::TellCall("analytics level_check_point_end " + level);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->level_check_point_end(level);
}

void PlayerReachEnd(const std::string& level) {
    PlayerOutside::TellCall("analytics player_reach_end " + level);
    if (FirebaseManager* fb = FirebaseManager::Ins.Get()) fb->player_reach_end(level);
}

// With no ads manager the answer is true, the same as when the switch is on.
bool IsShowAdsInLv1_2() {
    AdsManager* ads = AdsManager::Ins.Get();
    return ads == nullptr || ads->isShowAdsInLv1_2;
}

void ShowInterstitial(const std::string& placement, std::function<void()> onFinish) {
    PlayerOutside::TellCall("ads ShowInterstitial " + placement);
    if (AdsManager* ads = AdsManager::Ins.Get()) {
        // The callback now belongs to the ads manager, so the return keeps the fallback below from
        // touching a moved-from function.
        ads->ShowInterstitial(placement, std::move(onFinish));
        return;
    }
    if (onFinish) onFinish();
}

void CloseAllAndOpen(UICanvasID id) {
    PlayerOutside::TellCall("ui CloseAllUI");
    // Closing comes first, or the newly opened screen would be closed with the rest.
    if (UIManager* ui = UIManager::ins.Get()) ui->CloseAllUI();
    PlayerOutside::OpenUI(id);
}

}  // namespace BonusOutside
