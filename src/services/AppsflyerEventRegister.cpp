/*
 * Turns advert, tutorial, level and purchase happenings into named attribution events with text
 * values. The class keeps no state: its af_ methods build a name and a map, and SendEvent passes
 * both to the attribution service in the same call. Numbers and flags become strings on the way,
 * because the map holds text only.
 */
#include "services/AppsflyerEventRegister.h"

#include <exception>

#include "platform/core/Log.h"
#include "services/OutsideServices.h"

void AppsflyerEventRegister::SendEvent(const std::string& name,
                                       const std::map<std::string, std::string>& values) {
    // A std::exception from the service stops here, so gameplay and advert code can report an
    // event without a guard of its own. The event is then logged as not sent; it is not queued or
    // tried again here.
    try {
        OutsideServices::Attribution().LogEvent(name, values);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Attribution event not sent: ") + e.what());
    }
}

void AppsflyerEventRegister::af_inters_api_called() {
    SendEvent("af_inters_api_called", {});
}
void AppsflyerEventRegister::af_inters_ad_eligible() {
    SendEvent("af_inters_ad_eligible", {});
}
void AppsflyerEventRegister::af_inters_displayed() {
    SendEvent("af_inters_displayed", {});
}
void AppsflyerEventRegister::af_rewarded_api_called() {
    SendEvent("af_rewarded_api_called", {});
}
void AppsflyerEventRegister::af_rewarded_ad_eligible() {
    SendEvent("af_rewarded_ad_eligible", {});
}
void AppsflyerEventRegister::af_rewarded_displayed() {
    SendEvent("af_rewarded_displayed", {});
}
void AppsflyerEventRegister::af_rewarded_ad_completed() {
    SendEvent("af_rewarded_ad_completed", {});
}
void AppsflyerEventRegister::af_inters_ad_missing() {
    SendEvent("af_inters_ad_missing", {});
}

void AppsflyerEventRegister::af_Tutorial_Completion(const std::string& tutId, bool isComplete) {
    // The flag travels as capitalised text: tutorial "3" finished gives af_success "True" and
    // af_tutorial_id "3".
    SendEvent("af_tutorial_completion",
              {{"af_success", isComplete ? "True" : "False"}, {"af_tutorial_id", tutId}});
}

void AppsflyerEventRegister::af_Level_Achived(const std::string& level, int score) {
    // The level is passed on as given, while the score becomes decimal text: "12" and 500 give
    // af_level "12" and af_score "500".
    SendEvent("af_level_achieved", {{"af_level", level}, {"af_score", std::to_string(score)}});
}

// Sent under the level-achieved event name, as the attribution account expects.
void AppsflyerEventRegister::af_achievement_unlocked(const std::string& content_id, int af_level) {
    SendEvent("af_level_achieved",
              {{"content_id", content_id}, {"af_level", std::to_string(af_level)}});
}

void AppsflyerEventRegister::af_Purchase(const std::string& af_revenue,
                                         const std::string& af_currency, int af_quantity,
                                         const std::string& af_content_id) {
    SendEvent("af_level_achieved", {{"af_revenue", af_revenue},
                                    {"af_currency", af_currency},
                                    {"af_quantity", std::to_string(af_quantity)},
                                    {"af_content_id", af_content_id}});
}
