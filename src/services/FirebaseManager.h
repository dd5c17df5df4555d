#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/IAppAnalytics.h"
#include "platform/api/IRemoteConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/ImpressionData.h"

// The app analytics facade: every gameplay and advert event, the two user properties, and the
// start-up of the analytics service with the fetch of the remote settings into the ads manager.
//
// The service answers its dependency check and the fetch on a worker thread. Those answers are
// handed to the main thread (drained at the start of the next frame) before any flag or setting
// changes, so the flags the start-up waits poll are only ever touched on the main thread.
class FirebaseManager : public eng::Component {
public:
    static inline eng::Ref<FirebaseManager> Ins;

    bool is_remote_config_done = false;
    bool is_remote_config_success = false;

    void Awake() override;
    void Start() override;

    void fetch(std::function<void(bool)> completionHandler);
    void RefrectProperties();
    void OnSetUserProperty();
    void OnSetProperty(const std::string& key, const std::string& value);

    // Events. Each one sends nothing in a development build.
    void level_start(const std::string& nameGame);
    void level_complete(const std::string& nameGame, int timeplayed);
    void level_fail(const std::string& nameGame, int failcount);
    void level_check_point_start(const std::string& level);
    void level_check_point_end(const std::string& level);
    void g_game_start(const std::string& level, const std::string& char_skin,
                      const std::string& ball_skin);
    void g_game_end(const std::string& level, const std::string& status, float duration,
                    const std::string& char_skin, const std::string& ball_skin);
    void player_reach_end(const std::string& level);
    void g_upgrade(const std::string& type, int level);
    void unlock_character(const std::string& charName);
    void unlock_alpha_with_cash(int curMoney);
    void unlock_alpha_with_ads(int curMoney);
    void ads_reward_click(const std::string& placement);
    void ads_reward_show(const std::string& placement);
    void ads_reward_complete(const std::string& placement);
    void ads_reward_fail(const std::string& placement, const std::string& errormsg);
    void ads_inter_load();
    void ads_inter_missing(const std::string& placement);
    void ads_inter_click();
    void ads_inter_show_placement(const std::string& placement);
    void ads_inter_show();
    void ads_inter_fail(const std::string& errormsg);
    void ADS_RevenuePain(const ImpressionData& data);
    void check_point_time(int check_point, const std::string& name_game_cur,
                          const std::string& name_game_max);
    void check_point_start(int check_point, const std::string& name_game_cur);
    void check_point_end(int check_point, const std::string& name_game_cur, bool isWin);
    void earn_virtual_currency(const std::string& virtual_currency_name, int64_t amount,
                               const std::string& source);
    void spend_virtual_currency(const std::string& virtual_currency_name, int64_t amount,
                                const std::string& item_name);
    void ads_reward_offer(const std::string& placement, int level);

    // The twelve remote keys, in the order they are read.
    static const std::vector<std::string>& RemoteKeys();
    // The default text form of a real number (shortest that reads back the same).
    static std::string RealText(float value);

    bool IsFireBaseReady() const { return fireBaseReady; }
    bool IsFirebaseIniting() const { return firebaseIniting; }

private:
    void CheckDependencies();
    void OnDependencyAnswer(const eng::AnalyticsDependencyStatus& status);
    void OnFetchEnded(eng::RemoteFetchStatus status, const std::function<void(bool)>& handler);
    void Send(const std::string& name, std::vector<eng::AnalyticsParameter> parameters);

    bool fireBaseReady = false;
    bool firebaseIniting = true;
    bool duplicate = false;
};
