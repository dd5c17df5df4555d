// The game manager's scene cycle with the small screens: settings, the offline block, the flash
// around the reload, the sky scheme, the one review request and the loading screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScreenFixture.h"
#include "game/GameScene.h"
#include "platform/core/Animator.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "player/PlayerRunningState.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasFlashScreen.h"
#include "screens/CanvasLoading.h"
#include "screens/CanvasSetting.h"

namespace screens_test {
namespace {

// Records the sky scheme calls of the scene start.
class SkyRecorder : public eng::Component, public CameraConLink {
public:
    // The enum name goes into the line, so CamStartPos is recorded as "jump CamStartPos"; the sky
    // test compares these strings literally.
    void SetCamImmediately(CameraPositionType type) override {
        calls.push_back("jump " + std::string(EnumName(type)));
    }
    void SetCamFollow(bool isFollow) override {
        calls.push_back(isFollow ? "follow" : "no follow");
    }
    void ResetCamera() override { calls.push_back("reset"); }
    // Both outcomes are written down, so a scene start that keeps the stored sky can be told from
    // one that never asked about the sky.
    void ChangeBackground(bool change) override {
        calls.push_back(change ? "sky change" : "sky stored");
    }
    void SetHomeCam(bool isOn) override { calls.push_back(isOn ? "home cam on" : "home cam off"); }
    // There is no camera behind the recorder, so callers get null and the test sees nothing but
    // the order of calls.
    eng::GameObject* MainCamera() override { return nullptr; }
    std::vector<std::string> calls;
};

using SceneCycle = ScreenScene;

// Leaving the settings must bring back the speed of the state that was paused, not a fixed 1: the
// home state resumes at 1.0 and a run at 0.85. Each case builds its own scene and goes through
// pause, exit and reload.
TEST_F(SceneCycle, SettingsPauseAndResumeAtTheRightTimeScale) {
    struct Case {
        bool running;
        float resumed;
    };
    for (const Case c : {Case{false, 1.0f}, Case{true, 0.85f}}) {
        SCOPED_TRACE(c.running);
        Build();
        Record().level = 1;
        Step();
        StepSeconds(2.0f);
        if (c.running) {
            // The state is switched directly, with no input simulated; the two seconds after it
            // let the run settle before the pause.
            player->SwitchState(player->runningState.get());
            StepSeconds(2.0f);
        }
        // The home screen's button (or the HUD's during a run) pauses and opens the screen.
        Screen<CanvasHome>(UICanvasID::Home)->OnClickSettingButton();
        // A time scale of 0 stops scaled time while the engine still ticks, which is why the exit
        // button and the Step after it work during the pause.
        EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.0f);
        EXPECT_TRUE(gm->IsPause);
        EXPECT_EQ(calls.Count("mrec BottomCenter"), 1);
        Press(engine.Find("ExitButton"));
        Step();
        EXPECT_FLOAT_EQ(eng::Time::TimeScale(), c.resumed);
        EXPECT_FALSE(gm->IsPause);
        EXPECT_FALSE(IsOpen(UICanvasID::Setting));
        EXPECT_EQ(calls.Count("banner reshow"), 1);
        // The listener's lines outlive the scene, and the counts above expect exactly one call per
        // case, so the second case must start from an empty list.
        calls.lines.clear();
        gm->ReloadLevel();
        Step();
    }
}

// The Open button of a pair shows while its setting is on and the Close button while it is off, so
// pressing the visible one flips the setting and swaps the pair. Sound and vibration are turned
// off before the first Step; music keeps its default, which is on.
TEST_F(SceneCycle, SettingsSwitchesShowTheRecordAndChangeIt) {
    Build();
    Record().isSoundOn = false;
    Record().isVibrateOn = false;
    Step();
    auto* settings = ui->OpenUI<CanvasSetting>(UICanvasID::Setting);
    EXPECT_FALSE(Shown(settings->soundOpenButton));
    EXPECT_TRUE(Shown(settings->soundCloseButton));
    EXPECT_TRUE(Shown(settings->musicOpenButton));
    EXPECT_TRUE(Shown(settings->vibrateCloseButton));
    Press(settings->soundCloseButton);
    Press(settings->musicOpenButton);
    EXPECT_TRUE(Record().isSoundOn);
    EXPECT_FALSE(Record().isMusicOn);
    EXPECT_TRUE(Shown(settings->soundOpenButton));
    EXPECT_TRUE(Shown(settings->musicCloseButton));
    // One click for each press. The first counts too, although sound was still off in the record
    // when the button was pressed.
    EXPECT_EQ(calls.Count("sound StoreClick"), 2);
}

TEST_F(SceneCycle, StartingOfflineFreezesBehindTheOfflineScreen) {
    // Reachability has to be cut before the scene is built, so that the very first scene start
    // already finds itself offline.
    net->SetReachable(false);
    Build();
    Step();
    EXPECT_TRUE(IsOpen(UICanvasID::Inet));
    EXPECT_TRUE(IsOpen(UICanvasID::Home)) << "the home state is built behind it";
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(gm->IsInternetConnected);
    StepSeconds(1.0f);
    net->SetReachable(true);
    Step();
    EXPECT_FALSE(IsOpen(UICanvasID::Inet));
    EXPECT_TRUE(gm->IsInternetConnected);
    // Nothing was running when the connection dropped, so time returns to 1.0; the next test
    // covers the 0.85 of a run.
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);
}

TEST_F(SceneCycle, OfflineDuringARunFreezesItAndOnlineResumesIt) {
    Build();
    Record().level = 1;
    Step();
    StepSeconds(0.5f);
    player->SwitchState(player->runningState.get());
    StepSeconds(2.0f);
    net->SetReachable(false);
    Step();
    EXPECT_TRUE(IsOpen(UICanvasID::Inet));
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.0f);
    // Taken after the freezing Step, so the 60 frames that follow must leave it exactly unchanged.
    // It is compared once more at the end to show that the run moves on from the same place.
    const float z = player->transform()->GetPosition().z;
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(player->transform()->GetPosition().z, z) << "the run stands still";
    net->SetReachable(true);
    Step();
    EXPECT_FALSE(IsOpen(UICanvasID::Inet));
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.85f);
    StepSeconds(0.5f);
    EXPECT_GT(player->transform()->GetPosition().z, z);
}

TEST_F(SceneCycle, FlashCoversTheReloadAndClearsOnTheNextHome) {
    Build();
    Step();
    EXPECT_TRUE(IsOpen(UICanvasID::FlashScreen)) << "the first home after a load clears the flash";
    auto* flash = Screen<CanvasFlashScreen>(UICanvasID::FlashScreen);
    EXPECT_EQ(flash->anim.Get()->TriggerHistory().back(), "out");
    EXPECT_FALSE(gm->isFlashScreen);
    // 0.4 s is 24 frames, just beyond the 0.35 s (21 frames) that the flash needs to clear.
    StepSeconds(0.4f);
    EXPECT_FALSE(IsOpen(UICanvasID::FlashScreen));

    // Read before the change is asked for, so the reload shows up as exactly one more load. The
    // two waits of 0.1 s are 6 frames each: no load after 6, one load by 12.
    const int64_t loads = engine.SceneLoadCount();
    CanvasEndGame::ChangeToHome(false, gm);
    EXPECT_EQ(flash->anim.Get()->TriggerHistory().back(), "in");
    StepSeconds(0.1f);
    EXPECT_EQ(engine.SceneLoadCount(), loads) << "the flash covers the screen first";
    StepSeconds(0.1f);
    EXPECT_EQ(engine.SceneLoadCount(), loads + 1);
    Step();
    // The reload runs BuildObjects again, which points ui at the new manager, so both checks look
    // at the new scene's screens; flash still belongs to the old scene.
    EXPECT_TRUE(IsOpen(UICanvasID::FlashScreen));
    EXPECT_TRUE(IsOpen(UICanvasID::Home));
}

// The new scene's first frame is still covered, and the flash clears over 0.35 s from there:
// the reload never shows as a hard cut.
TEST_F(SceneCycle, FlashAfterTheReloadStartsCoveredAndFadesOut) {
    Build();
    Step();
    StepSeconds(0.4f);
    CanvasEndGame::ChangeToHome(false, gm);
    // The count can be taken after ChangeToHome because the reload comes some frames later; the
    // loop then stops on the frame that loads.
    const int64_t loads = engine.SceneLoadCount();
    while (engine.SceneLoadCount() == loads) Step();
    Step();  // the home screen opens and starts the flash-out
    // Fetched only now, since the reload has built a new flash screen and a pointer from before it
    // would belong to the old scene.
    auto* flash = Screen<CanvasFlashScreen>(UICanvasID::FlashScreen);
    ASSERT_NE(flash, nullptr);
    const eng::Image* image = flash->flashImage.Get();
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->GetAlpha(), 0.9f);
    float last = image->GetAlpha();
    for (int i = 0; i < 20; ++i) {
        Step();
        // Equal values are allowed, so a frame without progress passes, but the cover may never
        // grow thicker again.
        EXPECT_LE(image->GetAlpha(), last);
        last = image->GetAlpha();
        if (i == 9) {
            EXPECT_GT(last, 0.3f) << "halfway through it is still clearing";
        }
    }
    // Twenty steps are 0.33 s of the 0.35 s fade, so a trace of the flash may remain and the limit
    // is not zero.
    EXPECT_LT(last, 0.05f);
}

// The gap between the level and the last change decides. Gaps of 2 (2 from 0, 4 from 2) change the
// sky and store the level; a gap of 1 keeps it, and so does a gap of 5 (7 from 2), so "two or
// more" would be the wrong condition.
TEST_F(SceneCycle, SkyChangesWhenTheLevelIsTwoPastTheLastChange) {
    struct Case {
        int level, lastChange;
        const char* call;
        int lastChangeAfter;
    };
    const Case cases[] = {{2, 0, "sky change", 2},
                          {3, 2, "sky stored", 2},
                          {4, 2, "sky change", 4},
                          {7, 2, "sky stored", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Build();
        // Added after Build() and before the first Step, because the scene start that makes the
        // sky call runs in that Step.
        auto* sky = engine.CreateGameObject("Camera")->AddComponent<SkyRecorder>();
        Record().level = c.level;
        Record().lastChangeBackgroundLevel = c.lastChange;
        Step();
        EXPECT_EQ(Record().lastChangeBackgroundLevel, c.lastChangeAfter);
        ASSERT_FALSE(sky->calls.empty());
        EXPECT_EQ(sky->calls[0], c.call);
        // The main menu then puts the camera at its start.
        EXPECT_EQ(std::vector<std::string>(sky->calls.begin() + 1, sky->calls.begin() + 4),
                  (std::vector<std::string>{"home cam on", "jump CamStartPos", "no follow"}));
        gm->ReloadLevel();
        Step();
    }
}

// Levels count from 0, so the fourth level is index 3. A granted review makes two calls, the
// request and then the launch, hence 2; a wrong level, a switch that is off or an earlier review
// makes none.
TEST_F(SceneCycle, ReviewIsAskedOnceAtTheFourthLevelWhenAllowed) {
    struct Case {
        int level;
        bool allowed;
        bool reviewed;
        size_t requests;
    };
    const Case cases[] = {
        {3, true, false, 2}, {4, true, false, 0}, {3, false, false, 0}, {3, true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // One review service is shared by all cases, so it is put back to a new state here;
        // otherwise calls from the first case would be counted in the later ones.
        review->Finish();
        *review = eng::NullStoreReview();
        Build();
        GrantEveryAdvert();
        // The switch lives on the ads manager, which survives reloads, so each case has to set it
        // again.
        ads->Is_App_Review = c.allowed;
        Record().level = c.level;
        Record().isReviewed = c.reviewed;
        Step(3);
        EXPECT_EQ(review->Calls().size(), c.requests);
        EXPECT_EQ(Record().isReviewed, c.reviewed || c.requests > 0);
        if (c.requests > 0) {
            EXPECT_EQ(review->Calls()[1], "LaunchReviewFlow review-1");
        }
        EXPECT_FALSE(gm->reviewInfo.has_value());
        gm->ReloadLevel();
        Step();
    }
}

// A failed request still marks the record as reviewed. The call list stays at the single request,
// with no launch after it, even when the level is loaded again.
TEST_F(SceneCycle, ReviewThatFailsIsNotLaunchedNorAskedAgain) {
    review->requestError = "no store";
    Build();
    GrantEveryAdvert();
    ads->Is_App_Review = true;
    Record().level = 3;
    Step(3);
    EXPECT_EQ(review->Calls(), std::vector<std::string>{"RequestReviewFlow"});
    EXPECT_TRUE(Record().isReviewed);
    gm->ReloadLevel();
    Step(3);
    EXPECT_EQ(review->Calls().size(), 1u);
}

// The loading screen: even a scene that loads at once shows the bar filling for 5.5 s.
TEST(LoadingScreen, BarTakesAtLeastFiveAndAHalfSeconds) {
    eng::Engine engine;
    bool gameBuilt = false;
    engine.RegisterScene(0, "Startup", [](eng::Engine& e) { CanvasLoading::Build(e, 1); });
    // The game scene builds nothing and just raises the flag, which tells the loop below that
    // loading has ended.
    engine.RegisterScene(1, "Game", [&gameBuilt](eng::Engine&) { gameBuilt = true; });
    engine.LoadScene(0);
    engine.Tick(1.0f / 60);
    auto* loading = engine.FindObjectOfType<CanvasLoading>();
    ASSERT_NE(loading, nullptr);
    eng::Slider* bar = loading->slider.Get();
    eng::RectTransform* runner = loading->character.Get();
    EXPECT_FLOAT_EQ(runner->GetAnchoredPosition().x, -361.0f);
    int frames = 0;
    float lastValue = 0.0f;
    while (!gameBuilt && frames < 60 * 20) {
        engine.Tick(1.0f / 60);
        ++frames;
        // Once the game scene is built, bar and runner belong to the scene that was left, so they
        // are read only before that.
        if (!gameBuilt) {
            EXPECT_GE(bar->GetValue(), lastValue);
            lastValue = bar->GetValue();
            // The runner follows the bar over 722 units centred on 0: a value of 0 puts it at
            // -361, 0.5 at 0 and 1 at 361.
            EXPECT_NEAR(runner->GetAnchoredPosition().x, lastValue * 722.0f - 361.0f, 1e-3f);
        }
    }
    ASSERT_TRUE(gameBuilt);
    // At 60 frames a second the switch must fall from frame 330 up to, but not including, frame
    // 348. The tick that opened the loading screen is not counted.
    EXPECT_GE(frames / 60.0f, 5.5f);
    EXPECT_LT(frames / 60.0f, 5.8f);
    EXPECT_GE(lastValue, 0.99f);
}

TEST(LoadingScreen, BallSpinsWhileLoading) {
    eng::Engine engine;
    engine.RegisterScene(0, "Startup", [](eng::Engine& e) { CanvasLoading::Build(e, 1); });
    engine.RegisterScene(1, "Game", [](eng::Engine&) {});
    engine.LoadScene(0);
    engine.Tick(1.0f / 60);
    auto* loading = engine.FindObjectOfType<CanvasLoading>();
    const eng::Quaternion before = loading->ball.Get()->transform()->GetLocalRotation();
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60);
    const eng::Quaternion after = loading->ball.Get()->transform()->GetLocalRotation();
    // 0.5 s at −260° per second about x.
    const float turned =
        glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(before, after)))));
    // The dot product of two unit quaternions is the cosine of half the angle, hence the doubling.
    // Its absolute value is used because q and -q are the same rotation, and the cap at 1 keeps
    // rounding from giving acos an invalid input. This measures size, not direction.
    EXPECT_NEAR(turned, 130.0f, 1.0f);
    EXPECT_EQ(engine.FindObjectOfType<eng::Animator>(true)->CurrentState(), "Take 001");
}

}  // namespace
}  // namespace screens_test
