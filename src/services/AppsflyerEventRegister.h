#pragma once

#include <map>
#include <string>

// The attribution facade. No development-build gate: attribution events are sent in every build.
class AppsflyerEventRegister {
public:
    static void af_inters_api_called();
    static void af_inters_ad_eligible();
    static void af_inters_displayed();
    static void af_rewarded_api_called();
    static void af_rewarded_ad_eligible();
    static void af_rewarded_displayed();
    static void af_rewarded_ad_completed();
    static void af_inters_ad_missing();
    static void af_Tutorial_Completion(const std::string& tutId, bool isComplete);
    static void af_Level_Achived(const std::string& level, int score);
    static void af_achievement_unlocked(const std::string& content_id, int af_level);
    static void af_Purchase(const std::string& af_revenue, const std::string& af_currency,
                            int af_quantity, const std::string& af_content_id);

    // Straight to the attribution service (the bonus stage's own "af_level_achieved").
    static void SendEvent(const std::string& name,
                          const std::map<std::string, std::string>& values);
};
