/*
 * Turns gameplay and advert moments into named analytics events. Each event method builds a name
 * and a parameter list and passes them to Send, the one place that drops events in development
 * builds and catches service errors. Most methods differ in their names and in whether a number
 * travels as text or as a number. That choice is part of what the service receives, so changing it
 * changes the recorded data.
 */
#include <charconv>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/FirebaseManager.h"
#include "services/OutsideServices.h"

namespace {

// Taking a std::string turns literals such as "USD" into text before they reach the parameter's
// value, which can also hold integers and reals.
eng::AnalyticsParameter Text(const char* name, std::string value) {
    return {name, std::move(value)};
}

// "check_point_time_" + n above 9, "check_point_time_0" + n otherwise.
std::string Numbered(const std::string& stem, int n, bool padded) {
    // Adds one zero at most: padded 7 ends in 07, unpadded 12 in 12 and 120 in 120.
    return stem + (padded ? "0" : "") + std::to_string(n);
}

}  // namespace

std::string FirebaseManager::RealText(float value) {
    char text[32];
    // Picks the shortest form: 12.5 gives "12.5" and 30 gives "30", where to_string would give
    // "30.000000". No terminator is written, so the string is built from the two ends.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

void FirebaseManager::Send(const std::string& name,
                           std::vector<eng::AnalyticsParameter> parameters) {
    // Development builds keep their test plays out of the figures. (There is no editor here.)
    if (eng::Time::IsDevelopmentBuild()) return;
    // A throw stops here as a warning, so a lost event does not interrupt the gameplay or advert
    // code that reported it.
    try {
        OutsideServices::Analytics().LogEvent(name, parameters);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Analytics event not sent: ") + e.what());
    }
}

void FirebaseManager::level_start(const std::string& nameGame) {
    Send("level_start", {Text("level", nameGame)});
}

void FirebaseManager::level_complete(const std::string& nameGame, int timeplayed) {
    // The count goes as text: 42 is sent as "42".
    Send("level_complete",
         {Text("level", nameGame), Text("timeplayed", std::to_string(timeplayed))});
}

void FirebaseManager::level_fail(const std::string& nameGame, int failcount) {
    Send("level_fail", {Text("level", nameGame), Text("failcount", std::to_string(failcount))});
}

void FirebaseManager::level_check_point_start(const std::string& level) {
    // The level is in the event name as well as in the parameter: "5" sends checkpoint_start_5, so
    // every level has an event of its own.
    Send("checkpoint_start_" + level, {Text("level", level)});
}

void FirebaseManager::level_check_point_end(const std::string& level) {
    Send("checkpoint_end_" + level, {Text("level", level)});
}

void FirebaseManager::g_game_start(const std::string& level, const std::string& char_skin,
                                   const std::string& ball_skin) {
    Send("g_game_start",
         {Text("level", level), Text("char_skin", char_skin), Text("ball_skin", ball_skin)});
}

void FirebaseManager::g_game_end(const std::string& level, const std::string& status,
                                 float duration, const std::string& char_skin,
                                 const std::string& ball_skin) {
    // The duration is text too, in the short form of RealText.
    Send("g_game_end",
         {Text("level", level), Text("status", status), Text("duration", RealText(duration)),
          Text("char_skin", char_skin), Text("ball_skin", ball_skin)});
}

void FirebaseManager::player_reach_end(const std::string& level) {
    Send("player_reach_end", {Text("level", level)});
}

void FirebaseManager::g_upgrade(const std::string& type, int level) {
    // The type is the parameter's name, not its value: type "speed" at level 3 sends speed = "3".
    Send("g_upgrade", {{type, std::to_string(level)}});
}

void FirebaseManager::unlock_character(const std::string& charName) {
    Send("unlock_character", {Text("character", charName)});
}

void FirebaseManager::unlock_alpha_with_cash(int curMoney) {
    Send("unlock_alpha_with_cash", {Text("money", std::to_string(curMoney))});
}

void FirebaseManager::unlock_alpha_with_ads(int curMoney) {
    Send("unlock_alpha_with_ads", {Text("money", std::to_string(curMoney))});
}

void FirebaseManager::ads_reward_click(const std::string& placement) {
    Send("ads_reward_click", {Text("placement", placement)});
}

void FirebaseManager::ads_reward_show(const std::string& placement) {
    Send("ads_reward_show", {Text("placement", placement)});
}

void FirebaseManager::ads_reward_complete(const std::string& placement) {
    Send("ads_reward_complete", {Text("placement", placement)});
}

void FirebaseManager::ads_reward_fail(const std::string& placement, const std::string& errormsg) {
    Send("ads_reward_fail", {Text("placement", placement), Text("errormsg", errormsg)});
}

void FirebaseManager::ads_inter_load() {
    // No parameters: the event name says it all.
    Send("ads_inter_load", {});
}

void FirebaseManager::ads_inter_missing(const std::string& placement) {
    Send("ads_inter_missing", {Text("placemetn", placement)});
}

void FirebaseManager::ads_inter_click() {
    // MaxManager sends this when it finds an ad ready and is about to show it, not from the
    // service's clicked callback.
    Send("ads_inter_click", {});
}

void FirebaseManager::ads_inter_show_placement(const std::string& placement) {
    // Sent when the show is requested; ads_inter_show follows from the displayed callback, so
    // comparing the two shows how many requests reached the screen.
    Send("ads_inter_show_placement", {Text("placement", placement)});
}

void FirebaseManager::ads_inter_show() {
    Send("ads_inter_show", {});
}

void FirebaseManager::ads_inter_fail(const std::string& errormsg) {
    // MaxManager starts the message with "Load Fail: " or "Display Fail: ", which tells the two
    // stages apart.
    Send("ads_inter_fail", {Text("errormsg", errormsg)});
}

void FirebaseManager::ADS_RevenuePain(const ImpressionData& data) {
    // Revenue stays a real number, unlike the text around it. Going through Send, this report is
    // held back in development builds, while MaxManager's ad_impression_kuv is not.
    Send("ad_revenue_pain", {Text("ad_platform", "applovin"),
                             Text("ad_source", data.NetworkName),
                             Text("ad_unit_name", data.AdUnitIdentifier),
                             Text("currency", "USD"),
                             {"value", data.Revenue},
                             Text("placement", data.Placement),
                             Text("country_code", data.CountryCode),
                             Text("ad_format", data.AdFormat)});
}

void FirebaseManager::check_point_time(int check_point, const std::string& name_game_cur,
                                       const std::string& name_game_max) {
    // The number is part of the name: checkpoint 7 sends check_point_time_07 and 10 sends
    // check_point_time_10.
    Send(Numbered("check_point_time_", check_point, !(check_point > 9)),
         {Text("name_game_cur", name_game_cur), Text("name_game_max", name_game_max)});
}

void FirebaseManager::check_point_start(int check_point, const std::string& name_game_cur) {
    Send(Numbered("check_point_start_", check_point, !(check_point > 9)),
         {Text("name_game_cur", name_game_cur)});
}

void FirebaseManager::check_point_end(int check_point, const std::string& name_game_cur,
                                      bool isWin) {
    // Same padding rule as the other two: below 10 gets the zero. A win at checkpoint 3 sends
    // check_point_end_03 with is_win = "win".
    Send(Numbered("check_point_end_", check_point, check_point < 10),
         {Text("name_game_cur", name_game_cur), Text("is_win", isWin ? "win" : "lose")});
}

void FirebaseManager::earn_virtual_currency(const std::string& virtual_currency_name,
                                            int64_t amount, const std::string& source) {
    // The amount is kept as a 64-bit integer, not text.
    Send("earn_virtual_currency", {Text("virtual_currency_name", virtual_currency_name),
                                   {"value", amount},
                                   Text("source", source)});
}

void FirebaseManager::spend_virtual_currency(const std::string& virtual_currency_name,
                                             int64_t amount, const std::string& item_name) {
    Send("spend_virtual_currency", {Text("virtual_currency_name", virtual_currency_name),
                                    {"value", amount},
                                    Text("item_name", item_name)});
}

void FirebaseManager::ads_reward_offer(const std::string& placement, int level) {
    // Widened to the 64-bit integer the parameter holds, so this level goes as a number, while
    // g_upgrade and level_start send text.
    Send("ads_reward_offer", {Text("placement", placement), {"level", int64_t{level}}});
}
