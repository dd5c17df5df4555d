/*
 * Calls the analytics and attribution wrappers one by one and compares what reaches the recording
 * services with the exact event expected. Two tests are tables: a case holds a call, the event
 * name and its parameters, and a loop clears the recorder, fires the call and reads back the
 * single event. The third test sets the development-build flag and checks which events are held
 * back and which still go out. The recorders, the engine and the advert objects come from the
 * ServicesScene fixture.
 */
#include <functional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "services/AppsflyerEventRegister.h"

namespace {

using P = std::vector<eng::AnalyticsParameter>;
// Builds a text parameter. The explicit std::string stores the value as text, so numbers that the
// wrapper sends as text, such as 37 sent as "37", are written here with T as well.
eng::AnalyticsParameter T(const char* n, const char* v) {
    return {n, std::string(v)};
}

class AnalyticsEvents : public ServicesScene {
protected:
    // Creates just the FirebaseManager, without the advert objects, so the events recorded come
    // from the calls a test makes on it.
    FirebaseManager* Facade() {
        return engine.CreateGameObject("FirebaseManager")->AddComponent<FirebaseManager>();
    }
};

TEST_F(AnalyticsEvents, EveryEventNameParameterKindAndValue) {
    FirebaseManager* f = Facade();
    // The values differ from field to field, so a mix-up between two fields shows in the
    // ad_revenue_pain case: "VN" has to arrive as country_code, "House" as ad_source and "menu" as
    // placement.
    ImpressionData impression{"VN", "House", "000000000000000a", "menu", 0.25, "interstitial"};
    struct Case {
        // The lambdas capture f and impression by reference and run later, in the loop below, so
        // both locals have to stay alive until the table has been walked.
        std::function<void()> fire;
        std::string name;
        // Entries written without T keep a numeric type: the revenue is the double 0.25, and the
        // currency amounts and the offer level are int64_t. The checkpoint numbers passed as
        // integers are padded to two digits in the event name, so 9 gives "_09" and 10 gives
        // "_10".
        P parameters;
    } cases[] = {
        {[&] { f->level_start("1"); }, "level_start", {T("level", "1")}},
        {[&] { f->level_complete("4", 37); },
         "level_complete",
         {T("level", "4"), T("timeplayed", "37")}},
        {[&] { f->level_fail("2", 3); }, "level_fail", {T("level", "2"), T("failcount", "3")}},
        {[&] { f->level_check_point_start("03"); }, "checkpoint_start_03", {T("level", "03")}},
        {[&] { f->level_check_point_end("15"); }, "checkpoint_end_15", {T("level", "15")}},
        {[&] { f->g_game_start("0", "A", "       "); },
         "g_game_start",
         {T("level", "0"), T("char_skin", "A"), T("ball_skin", "       ")}},
        {[&] { f->g_game_end("5", "win", 42.5f, "B", "         "); },
         "g_game_end",
         {T("level", "5"), T("status", "win"), T("duration", "42.5"), T("char_skin", "B"),
          T("ball_skin", "         ")}},
        {[&] { f->player_reach_end("5"); }, "player_reach_end", {T("level", "5")}},
        {[&] { f->g_upgrade("shield", 3); }, "g_upgrade", {T("shield", "3")}},
        {[&] { f->unlock_character("witch"); }, "unlock_character", {T("character", "witch")}},
        {[&] { f->unlock_alpha_with_cash(150); }, "unlock_alpha_with_cash", {T("money", "150")}},
        {[&] { f->unlock_alpha_with_ads(90); }, "unlock_alpha_with_ads", {T("money", "90")}},
        {[&] { f->ads_reward_click("Pop up Offer"); },
         "ads_reward_click",
         {T("placement", "Pop up Offer")}},
        {[&] { f->ads_reward_show("x"); }, "ads_reward_show", {T("placement", "x")}},
        {[&] { f->ads_reward_complete("x"); }, "ads_reward_complete", {T("placement", "x")}},
        {[&] { f->ads_reward_fail("x", "Load Fail: e"); },
         "ads_reward_fail",
         {T("placement", "x"), T("errormsg", "Load Fail: e")}},
        {[&] { f->ads_inter_load(); }, "ads_inter_load", {}},
        {[&] { f->ads_inter_missing("Lose canvas"); },
         "ads_inter_missing",
         {T("placemetn", "Lose canvas")}},
        {[&] { f->ads_inter_click(); }, "ads_inter_click", {}},
        {[&] { f->ads_inter_show_placement("End game "); },
         "ads_inter_show_placement",
         {T("placement", "End game ")}},
        {[&] { f->ads_inter_show(); }, "ads_inter_show", {}},
        {[&] { f->ads_inter_fail("Display Fail: e"); },
         "ads_inter_fail",
         {T("errormsg", "Display Fail: e")}},
        {[&] { f->ADS_RevenuePain(impression); },
         "ad_revenue_pain",
         {T("ad_platform", "applovin"),
          T("ad_source", "House"),
          T("ad_unit_name", "000000000000000a"),
          T("currency", "USD"),
          {"value", 0.25},
          T("placement", "menu"),
          T("country_code", "VN"),
          T("ad_format", "interstitial")}},
        {[&] { f->check_point_time(9, "a", "b"); },
         "check_point_time_09",
         {T("name_game_cur", "a"), T("name_game_max", "b")}},
        {[&] { f->check_point_time(10, "a", "b"); },
         "check_point_time_10",
         {T("name_game_cur", "a"), T("name_game_max", "b")}},
        {[&] { f->check_point_start(4, "a"); }, "check_point_start_04", {T("name_game_cur", "a")}},
        {[&] { f->check_point_start(12, "a"); }, "check_point_start_12", {T("name_game_cur", "a")}},
        {[&] { f->check_point_end(9, "a", true); },
         "check_point_end_09",
         {T("name_game_cur", "a"), T("is_win", "win")}},
        {[&] { f->check_point_end(10, "a", false); },
         "check_point_end_10",
         {T("name_game_cur", "a"), T("is_win", "lose")}},
        {[&] { f->earn_virtual_currency("coin", 500, "level"); },
         "earn_virtual_currency",
         {T("virtual_currency_name", "coin"), {"value", int64_t{500}}, T("source", "level")}},
        {[&] { f->spend_virtual_currency("coin", 70, "ball"); },
         "spend_virtual_currency",
         {T("virtual_currency_name", "coin"), {"value", int64_t{70}}, T("item_name", "ball")}},
        {[&] { f->ads_reward_offer("p", 6); },
         "ads_reward_offer",
         {T("placement", "p"), {"level", int64_t{6}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the clear, events of earlier cases would pile up and the count of one would fail
        // from the second case on.
        analytics->ClearRecords();
        c.fire();
        const auto events = analytics->Events();
        // This has to be an ASSERT: the next lines read events[0], which does not exist if nothing
        // was recorded. A failure ends the whole test, so later cases are not run, and the trace
        // names the case that stopped it.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, c.name);
        // The parameters are compared as a vector, so their order counts as well as their names
        // and values.
        EXPECT_EQ(events[0].parameters, c.parameters);
    }
}

TEST_F(AnalyticsEvents, AttributionEventsAndValues) {
    using M = std::map<std::string, std::string>;
    // These calls are static functions, so they are stored without an object. The expected values
    // are a map of strings, which makes their order irrelevant: a count of 120 arrives as "120"
    // and a true flag as "True".
    struct Case {
        std::function<void()> fire;
        std::string name;
        M values;
    } cases[] = {
        {AppsflyerEventRegister::af_inters_api_called, "af_inters_api_called", {}},
        {AppsflyerEventRegister::af_inters_ad_eligible, "af_inters_ad_eligible", {}},
        {AppsflyerEventRegister::af_inters_displayed, "af_inters_displayed", {}},
        {AppsflyerEventRegister::af_rewarded_api_called, "af_rewarded_api_called", {}},
        {AppsflyerEventRegister::af_rewarded_ad_eligible, "af_rewarded_ad_eligible", {}},
        {AppsflyerEventRegister::af_rewarded_displayed, "af_rewarded_displayed", {}},
        {AppsflyerEventRegister::af_rewarded_ad_completed, "af_rewarded_ad_completed", {}},
        {AppsflyerEventRegister::af_inters_ad_missing, "af_inters_ad_missing", {}},
        {[] { AppsflyerEventRegister::af_Tutorial_Completion("t1", true); },
         "af_tutorial_completion",
         {{"af_success", "True"}, {"af_tutorial_id", "t1"}}},
        {[] { AppsflyerEventRegister::af_Level_Achived("3", 120); },
         "af_level_achieved",
         {{"af_level", "3"}, {"af_score", "120"}}},
        {[] { AppsflyerEventRegister::af_achievement_unlocked("c9", 4); },
         "af_level_achieved",
         {{"content_id", "c9"}, {"af_level", "4"}}},
        {[] { AppsflyerEventRegister::af_Purchase("0.99", "USD", 2, "pack"); },
         "af_level_achieved",
         {{"af_revenue", "0.99"},
          {"af_currency", "USD"},
          {"af_quantity", "2"},
          {"af_content_id", "pack"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        attribution->ClearRecords();
        c.fire();
        const auto events = attribution->Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].values, c.values);
    }
}

TEST_F(AnalyticsEvents, DevelopmentBuildSendsNoAppEventButAttributionAndImpressionsStill) {
    // Set before any event is fired, so the facade calls below are made in a development build
    // from the start.
    engine.GetTime().isDevelopmentBuild = true;
    FirebaseManager* f = Facade();
    f->level_start("1");
    f->ads_inter_show();
    f->ADS_RevenuePain({});
    AppsflyerEventRegister::af_inters_displayed();
    EXPECT_TRUE(analytics->Events().empty());
    // One attribution name and no analytics event: the two level and interstitial calls and the
    // revenue call were held back, while the attribution call went through although the same flag
    // was set.
    EXPECT_EQ(attribution->Names(), std::vector<std::string>{"af_inters_displayed"});

    // The wrapper's own impression report is not gated.
    Build();
    // Three seconds of frames let the advert start-up run before the banner is asked for.
    Seconds(3.0);
    ads->ShowBanner();
    Seconds(0.1);
    // One banner gives both halves of the check: the wrapper's own impression event is recorded,
    // while the revenue event, which goes through the gated facade, stays at zero.
    EXPECT_EQ(Count("ad_impression_kuv"), 1);
    EXPECT_EQ(Count("ad_revenue_pain"), 0);
}

}  // namespace
