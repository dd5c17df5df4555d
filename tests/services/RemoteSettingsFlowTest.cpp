/*
 * Checks how the Firebase facade's start-up, the remote settings and the advert start-up depend on
 * one another, with test doubles giving the answers. A test first prepares the doubles, then calls
 * Build and steps frames; answers take effect only when a later frame handles them. The adverts
 * wait about 2 s for the settings and then go on, so several tests compare what arrives before
 * that moment with what arrives after it.
 */
#include <functional>
#include <thread>

#include "ServicesFixture.h"
#include "platform/core/Log.h"

namespace {

// The facade's start-up against the null remote configuration, answering as each case needs.
class RemoteSettingsFlow : public ServicesScene {
protected:
    // The cast holds because the base fixture creates a NullRemoteConfig and no test here replaces
    // it. It is unchecked, so a test that swaps `remote` must not call this.
    eng::NullRemoteConfig& Remote() { return static_cast<eng::NullRemoteConfig&>(*remote); }
    void ExpectStartUpEndsWithoutFetch(const char* line) {
        Build();
        // Three seconds take the scene past the 2 s advert wait checked below.
        Seconds(3.0);
        EXPECT_TRUE(log.Contains(line));
        EXPECT_TRUE(log.Contains("Ko khởi tạo đc Firebase"));
        EXPECT_EQ(Remote().FetchCount(), 0);
        EXPECT_FALSE(firebase->is_remote_config_done);
        EXPECT_TRUE(ads->_isAdsSetupDone);  // the adverts waited their 2 s and went on
    }
    eng::ScopedLogCapture log;
};

TEST_F(RemoteSettingsFlow, StartUpFetchesOnceWithCacheLifetimeZeroAndSettingsReapplied) {
    // Set before Build, because the start-up fetches within its first frames.
    Remote().SetServerValues({{"AOA_SwitchApps", true}});
    Build();
    Frames(3);
    EXPECT_EQ(Remote().FetchCount(), 1);
    EXPECT_EQ(Remote().LastCacheExpiration(), 0u);
    EXPECT_EQ(Remote().SetSettingsCount(), 1);
    EXPECT_EQ(analytics->LogLevel(), eng::AnalyticsLogLevel::Debug);
    EXPECT_TRUE(firebase->is_remote_config_done);
    EXPECT_TRUE(ads->AOA_SwitchApps);
}

TEST_F(RemoteSettingsFlow, AnswersWaitForTheMainThreadAndCountOnlyWhenDrained) {
    analytics->SetHoldDependencyAnswer(true);
    Build();
    Frames(2);
    std::thread worker([&] { analytics->AnswerPendingCheck(); });
    // Joining first means the answer has certainly been given before the next check, so a state
    // still initialising can only mean that the answer waits for a frame.
    worker.join();
    EXPECT_TRUE(firebase->IsFirebaseIniting());  // posted, not yet handled
    Frames(1);
    EXPECT_TRUE(firebase->IsFireBaseReady());
}

TEST_F(RemoteSettingsFlow, DependencyStatusOtherThanAvailableEndsWithoutFetch) {
    // The text is the status name, which must reappear at the end of the logged line.
    analytics->SetDependencyAnswer({false, "SaveFolderUnwritable"});
    ExpectStartUpEndsWithoutFetch("Lỗi dependencies của Firebase: SaveFolderUnwritable");
}

TEST_F(RemoteSettingsFlow, DependencyCheckThatThrowsEndsWithoutFetch) {
    analytics->SetThrowOnCheck("no service");
    ExpectStartUpEndsWithoutFetch("Lỗi khởi tạo Firebase:no service");
}

TEST_F(RemoteSettingsFlow, FetchFailureAndFetchThatThrows) {
    Remote().SetFetchStatus(eng::RemoteFetchStatus::Failure);
    Build();
    // Both start at the opposite of the expected outcome, so the checks pass only if the callback
    // ran and passed false.
    bool answered = false, result = true;
    Frames(2);
    firebase->fetch([&](bool ok) {
        answered = true;
        result = ok;
    });
    Frames(1);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    // One failure comes from the start-up's own fetch and one from the call above.
    EXPECT_EQ(log.Count("fetchTask Firebase Fail"), 2);
    EXPECT_TRUE(ads->isShowAdsInLv1_2);

    Remote().SetThrowOnFetch("quota");
    // The start-up has already set this flag. Clearing it shows that the throwing fetch sets it
    // again, although its callback is never called.
    firebase->is_remote_config_done = false;
    answered = false;
    firebase->fetch([&](bool) { answered = true; });
    Frames(1);
    EXPECT_TRUE(firebase->is_remote_config_done);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.Contains("quota"));
}

TEST_F(RemoteSettingsFlow, ReadThatThrowsKeepsWhatWasCopiedAndSkipsTheRest) {
    Remote().SetServerValues({{"AOA_SwitchApps", true}, {"Inter_Ball_exit", true}});
    // Settings are copied one after another, so a read that throws splits them into those before
    // this key and those after it.
    Remote().SetThrowOnRead("Inter_Alphabet_exit");
    Build();
    Frames(3);
    EXPECT_TRUE(ads->AOA_SwitchApps);     // before the failing key: copied
    // The server holds no value for this key, so the copy replaced the local true with false. That
    // proves it was reached before the failure.
    EXPECT_FALSE(ads->isShowAdsInLv1_2);  // before it too
    EXPECT_FALSE(ads->Inter_Ball_exit);   // after it: skipped
    EXPECT_FALSE(firebase->is_remote_config_success);
    EXPECT_TRUE(log.Contains("Error RefrectProperties: cannot read Inter_Alphabet_exit"));
}

TEST_F(RemoteSettingsFlow, SessionStartSwitchOnlyCountsWhenItArrivesBeforeTheDecision) {
    // Marks this as a later launch, where AOA_SessionStart decides about the app-open advert;
    // AOA_FirstOpen is true below and still shows nothing.
    prefs->SetInt("FirstGame", 1);
    Remote().SetServerValues({{"AOA_SessionStart", false}, {"AOA_FirstOpen", true}});
    Build();
    Seconds(2.5);
    EXPECT_TRUE(aoa->showAt.empty());
}

TEST_F(RemoteSettingsFlow, LateSessionStartSwitchDoesNotChangeThatStart) {
    prefs->SetInt("FirstGame", 1);
    Remote().SetServerValues({{"AOA_SessionStart", false}});
    // Holds the settings back past the 2 s wait, so the decision is made with the local value,
    // which is true.
    Remote().SetHoldFetchAnswer(true);
    Build();
    Seconds(2.5);
    EXPECT_EQ(aoa->showAt.size(), 1u);
    Remote().AnswerPendingFetch();
    Seconds(0.1);
    EXPECT_FALSE(ads->AOA_SessionStart);
    // The late value is copied, but the advert already shown stays the only one.
    EXPECT_EQ(aoa->showAt.size(), 1u);
}

TEST_F(RemoteSettingsFlow, UserPropertiesInWholeDays) {
    struct Case {
        int secondsSinceInstall;
        // Whole days, rounded down: 86399 s is one second short of a day and gives 0, 86400 s
        // gives 1, and 3 days and 5 s gives 3.
        const char* retention;
    } cases[] = {{86399, "0"}, {86400, "1"}, {3 * 86400 + 5, "3"}};
    Build();
    Frames(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsSinceInstall);
        // The comparison below is against the full list, so properties from the start-up or an
        // earlier case must be gone.
        analytics->ClearRecords();
        ads->timeInstall = 1000;
        ads->timeLastOpen = 1000 + c.secondsSinceInstall;
        ads->daysPlayed = 4;
        firebase->OnSetUserProperty();
        Frames(1);
        EXPECT_EQ(analytics->UserProperties(),
                  (std::vector<std::pair<std::string, std::string>>{{"retent_type", c.retention},
                                                                    {"days_played", "4"}}));
    }
    // An exception from analytics must end up in the log with the property's name and not leave
    // the call.
    analytics->SetThrowOnUserProperty("denied");
    firebase->OnSetUserProperty();
    Frames(1);
    EXPECT_TRUE(log.Contains("Lỗi UserProperty của Firebase: retent_type _ denied"));
}

}  // namespace
