/*
 * Drives tweens frame by frame on a real engine and compares the values they set, and the order of
 * their callbacks, with results worked out by hand. Tests create tweens, advance time with Step,
 * then read the tweened variable or transform, the handle's state, or a journal of callback names.
 * Tweens recorded in one test share that journal, so it shows the order between tweens as well as
 * within one, and tests clear it to drop entries from their setup. Plain floats cover timing,
 * loops, killing and ownership first; the later tests cover moves, rotations, jumps, shakes and
 * punches on transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Tween.h"
#include "platform/core/TweenManager.h"

namespace eng {
namespace {

// A float with a setter that can log into the journal, tweened through Tweens::To.
class TweenFixture : public test::SceneFixture {
protected:
    // Linear tween of `value` (starting wherever it is at the first update) to `end`, recording
    // every callback as "<name>:<what>".
    TweenHandle Recorded(const std::string& name, float* value, float end, float duration) {
        // Both lambdas keep the raw pointer, so the variable behind it must outlive every update
        // that can still reach the tween.
        return Tweens::To([value] { return *value; },
                          [this, name, value](float v) {
                              *value = v;
                              // Logged after the write, so an entry means the setter really ran; a
                              // tween that advances its clock without setting anything leaves no
                              // ":value".
                              journal.push_back(name + ":value");
                          },
                          end, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { journal.push_back(name + ":start"); })
            .OnUpdate([this, name] { journal.push_back(name + ":step"); })
            .OnComplete([this, name] { journal.push_back(name + ":complete"); })
            .OnKill([this, name] { journal.push_back(name + ":kill"); });
    }
    // Same tween as Recorded but silent, for tests that look only at numbers or want the journal
    // kept for another tween.
    TweenHandle Linear(float* value, float end, float duration) {
        return Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, end,
                          duration)
            .SetEase(Ease::Linear);
    }
    using Journal = std::vector<std::string>;
};

// One 0.1 s step overshoots both 0.05 s tweens, so each goes from start to complete in a single
// update. The kill actions wait until every tween of the pass has run, which is why "a:kill" comes
// after "b:complete".
TEST_F(TweenFixture, CallbackOrderWithinOneUpdateAndKillAtEndOfPass) {
    float a = 0, b = 0;
    Recorded("a", &a, 1, 0.05f);
    Recorded("b", &b, 1, 0.05f);
    EXPECT_TRUE(journal.empty()) << "a tween starts at the next update, not on creation";
    Step(1, 0.1f);
    EXPECT_EQ(journal, (Journal{"a:start", "a:value", "a:step", "a:complete", "b:start", "b:value",
                                "b:step", "b:complete", "a:kill", "b:kill"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

// Starting from 5, a tenth of the way to 10 is 5 + 0.1 * 5 = 5.5. A start value captured at
// creation would give 1.0 instead, and a first update that only initialised would leave 5.
TEST_F(TweenFixture, StartValueReadAtFirstUpdateWhichAlreadyAdvances) {
    float x = 0;
    TweenHandle h = Linear(&x, 10, 1.0f);
    x = 5;  // changed between creation and the first update
    Step(1, 0.1f);
    EXPECT_NEAR(x, 5.5f, 1e-5f);
    EXPECT_NEAR(h.Elapsed(), 0.1f, 1e-6f);
    // Ten additions of 0.1 may not sum to exactly 1, hence the tolerance on the end value.
    Step(9, 0.1f);
    EXPECT_NEAR(x, 10.0f, 1e-5f);
}

// The outer tween is the silent kind, so every journal entry belongs to the inner one. It is
// created in the middle of the first pass and must not be picked up by that same pass.
TEST_F(TweenFixture, TweenCreatedInACallbackWaitsForTheNextUpdate) {
    float a = 0, b = 0;
    Linear(&a, 1, 1.0f).OnStart([&] { Recorded("b", &b, 1, 1.0f); });
    Step(1);
    EXPECT_TRUE(journal.empty());
    Step(1);
    EXPECT_EQ(journal, (Journal{"b:start", "b:value", "b:step"}));
}

// With no duration there is no elapsed fraction to divide out, yet the full callback sequence
// still runs, once, in the first update.
TEST_F(TweenFixture, ZeroDurationAppliesEndValueAtFirstUpdate) {
    float x = 3;
    Recorded("z", &x, 8, 0.0f);
    Step(1);
    EXPECT_EQ(x, 8.0f);
    EXPECT_EQ(journal, (Journal{"z:start", "z:value", "z:step", "z:complete", "z:kill"}));
}

TEST_F(TweenFixture, KillFiresKillActionOnly) {
    float x = 0;
    TweenHandle h = Recorded("t", &x, 10, 1.0f);
    Step(3);
    const float held = x;
    journal.clear();
    // Called between frames, so the kill action runs inside the call itself; no further Step is
    // needed before the journal is checked. The value stays where the last update left it.
    h.Kill();
    EXPECT_EQ(journal, (Journal{"t:kill"}));
    EXPECT_EQ(x, held);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, CompleteAndKillTrueApplyEndThenStepCompleteKill) {
    for (bool viaKill : {false, true}) {
        SCOPED_TRACE(viaKill ? "Kill(true)" : "Complete()");
        journal.clear();
        float x = 0;
        // Each incremental loop begins where the previous one ended: 0 to 10, 10 to 20, 20 to 30.
        // Completing in the first loop must therefore jump to 30, not to the 10 passed as the end
        // value.
        TweenHandle h = Recorded("t", &x, 10, 1.0f).SetLoops(3, LoopType::Incremental);
        Step(2);
        // Drops the start entry and the ordinary steps, leaving just what the completing call
        // itself causes.
        journal.clear();
        if (viaKill) {
            h.Kill(true);
        } else {
            h.Complete();
        }
        EXPECT_EQ(journal, (Journal{"t:value", "t:step", "t:complete", "t:kill"}));
        EXPECT_NEAR(x, 30.0f, 1e-4f) << "the end of the last loop";
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenFixture, CompleteOnInfiniteLoopDoesNothingButKillTrueStillKills) {
    float x = 0;
    // A loop count of -1 never ends, so there is no final value to jump to. Complete leaves the
    // tween running, while Kill(true) skips the value, step and complete parts and only kills.
    TweenHandle h = Recorded("t", &x, 10, 1.0f).SetLoops(-1);
    Step(2);
    journal.clear();
    h.Complete();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(h.IsActive());
    h.Kill(true);
    EXPECT_EQ(journal, (Journal{"t:kill"}));
}

TEST_F(TweenFixture, KilledTweenIgnoresEveryLaterCall) {
    float x = 0;
    TweenHandle h = Recorded("t", &x, 10, 1.0f);
    Step(2);
    h.Kill();
    journal.clear();
    const float held = x;
    // Setters on a dead handle do nothing but still return something chainable, so callers need
    // not check IsActive between calls.
    h.SetTimeScale(5).SetLoops(3).OnComplete([&] { journal.push_back("late"); });
    h.Complete();
    h.Kill(true);
    h.Play();
    // Two seconds of frames, longer than the tween's duration, so a tween wrongly revived by Play
    // would show up in both the journal and the value.
    Step(120);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(x, held);
    // A dead handle answers queries with a neutral zero, not with the 5 set above or the usual
    // default of 1.
    EXPECT_EQ(h.GetTimeScale(), 0.0f);
    EXPECT_FALSE(h.IsPlaying());
}

TEST_F(TweenFixture, KillInsideCallbackIsDeferredToEndOfPass) {
    float a = 0, b = 0;
    // Declared before it is assigned because the step action below captures it by reference and
    // needs the finished handle.
    TweenHandle ha;
    ha = Recorded("a", &a, 1, 1.0f);
    // Replaces the step action that Recorded installed, so "a:step" has to be logged here by hand
    // to keep the journal complete.
    ha.OnUpdate([&] {
        journal.push_back("a:step");
        ha.Kill();
        EXPECT_FALSE(ha.IsActive()) << "killed at once for every caller";
    });
    Recorded("b", &b, 1, 1.0f);
    Step(1);
    // The handle is dead at once, but its kill action comes last, after the other tween has had
    // its turn in the same pass.
    EXPECT_EQ(journal,
              (Journal{"a:start", "a:value", "a:step", "b:start", "b:value", "b:step", "a:kill"}));
}

TEST_F(TweenFixture, CompleteFromOwnStepRunsOnce) {
    float x = 0;
    TweenHandle h;
    h = Recorded("t", &x, 10, 1.0f);
    h.OnUpdate([&] {
        journal.push_back("t:step");
        // Complete sets the end value and runs this step action again, nested in the first. The
        // second Complete, made from inside that nested step, is ignored, so the journal holds two
        // value and step pairs but one complete and one kill.
        h.Complete();
    });
    Step(1);
    EXPECT_EQ(journal, (Journal{"t:start", "t:value", "t:step", "t:value", "t:step", "t:complete",
                                "t:kill"}));
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenFixture, NegativeTimeScaleRunsBackAndStopsAtStartWithoutCompleting) {
    float x = 2;
    TweenHandle h = Recorded("t", &x, 12, 1.0f);
    // Half of the one second duration: 2 + 0.5 * 10 = 7.
    Step(30, 1.0f / 60);
    EXPECT_NEAR(x, 7.0f, 1e-4f);
    h.SetTimeScale(-1);
    journal.clear();
    // Two seconds backwards from a clock at 0.5 s. The clock must stop at zero, not go negative,
    // or the forward run below would need longer than 61 frames to finish.
    Step(120);
    EXPECT_EQ(x, 2.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:complete"), 0);
    h.SetTimeScale(1);
    // Sixty frames make the full second; the extra one absorbs rounding in the summed frame times.
    Step(61);
    EXPECT_EQ(x, 12.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, TinyStepsAreSkippedEntirely) {
    float x = 0;
    // The scale is set before the first update, so even the start action is held back, not only
    // the steps.
    TweenHandle h = Recorded("t", &x, 1, 1.0f).SetTimeScale(0.0f);
    Step(10);
    EXPECT_TRUE(journal.empty()) << "no start, no step at time scale 0";
    h.SetTimeScale(1e-5f);  // 1/60 s × 1e-5 is below the threshold
    Step(10);
    EXPECT_TRUE(journal.empty());
    h.SetTimeScale(1.0f);
    Step(1);
    EXPECT_EQ(journal, (Journal{"t:start", "t:value", "t:step"}));
}

TEST_F(TweenFixture, RealTimeTweenRunsWhileGameTimeIsStopped) {
    float scaled = 0, real = 0;
    Linear(&scaled, 1, 0.5f);
    // SetUpdate(true) puts this tween on real time; the other one keeps the game clock, which is
    // stopped on the next line.
    Linear(&real, 1, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0);
    Step(62);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(real, 1.0f);
}

TEST_F(TweenFixture, PerTweenTimeScaleMultipliesGlobalDelta) {
    float x = 0;
    Linear(&x, 10, 1.0f).SetTimeScale(2.0f);
    Time::SetTimeScale(0.5f);
    Step(1, 0.1f);
    // The two scales multiply: 0.1 s * 0.5 * 2 is 0.1 s of tween time, a tenth of the way to 10.
    EXPECT_NEAR(x, 1.0f, 1e-5f);
    Step(1, 0.1f);
    EXPECT_NEAR(x, 2.0f, 1e-5f);
}

TEST_F(TweenFixture, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        float afterOneAndAHalf;
        float atEnd;
    };
    // At 1.5 loops Restart is half way up again (5), Yoyo half way down (5), and Incremental half
    // way from 10 to 20 (15). At the end an even Yoyo count rests on the start value and an odd
    // one on the end value, so both are listed.
    const Case cases[] = {
        {LoopType::Restart, 2, 5.0f, 10.0f},
        {LoopType::Yoyo, 2, 5.0f, 0.0f},
        {LoopType::Yoyo, 3, 5.0f, 10.0f},
        {LoopType::Incremental, 2, 15.0f, 20.0f},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for failure messages: the tens are the loop type, the
        // units the loop count.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        journal.clear();
        float x = 0;
        Recorded("t", &x, 10, 1.0f).SetLoops(c.loops, c.type);
        Step(15, 0.1f);
        EXPECT_NEAR(x, c.afterOneAndAHalf, 1e-4f);
        // Brings the total to 4.5 s, enough for the longest case of three one-second loops.
        Step(30, 0.1f);
        EXPECT_NEAR(x, c.atEnd, 1e-4f);
        // Start and complete belong to the tween as a whole, not to each loop.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:complete"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:start"), 1);
    }
}

TEST_F(TweenFixture, YoyoPlaysTheEasingBackwards) {
    float x = 0;
    Linear(&x, 1, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Step(13, 0.1f);  // 0.3 s into the return leg
    // The return leg evaluates the ease at 1 - 0.3 = 0.7, and 0.7 squared is 0.49. Easing the way
    // back as a fresh forward run would give 1 - 0.09 = 0.91.
    EXPECT_NEAR(x, 0.49f, 1e-4f);
}

TEST_F(TweenFixture, DefaultEaseIsOutQuadAndCurveRunsOverItsLastKeyTime) {
    float plain = 0, curved = 0;
    // No SetEase here: half way through, OutQuad gives 1 - 0.5 * 0.5 = 0.75. Recorded and Linear
    // cannot show this default because they set the ease themselves.
    Tweens::To([&] { return plain; }, [&](float v) { plain = v; }, 1, 1.0f);
    // Keys over 0..2: evaluated at elapsed/duration × 2.
    Linear(&curved, 1, 1.0f).SetEase(AnimationCurve({{0, 0, 0, 0}, {1, 0.2f, 0, 0}, {2, 1, 0, 0}}));
    Step(5, 0.1f);
    EXPECT_NEAR(plain, 0.75f, 1e-5f);
    EXPECT_NEAR(curved, 0.2f, 1e-5f);
}

TEST_F(TweenFixture, DelayHoldsStartAndCarriesTheRest) {
    float x = 0;
    TweenHandle h = Recorded("t", &x, 10, 1.0f).SetDelay(0.25f);
    Step(2, 0.1f);
    EXPECT_TRUE(journal.empty());
    // The third step reaches 0.3 s. The 0.05 s beyond the delay is spent on the tween in the same
    // update, not lost, so it stands at 0.5 straight away.
    Step(1, 0.1f);
    EXPECT_EQ(journal.front(), "t:start");
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_NEAR(h.Elapsed(), 0.05f, 1e-5f);
}

TEST_F(TweenFixture, SpeedBasedValueDurationIsChangeOverSpeed) {
    float x = 2;
    // Speed-based, the 4 is units per second, not seconds: a change of 10 takes 10 / 4 = 2.5 s.
    // That depends on the start value, which is read only at the first update.
    TweenHandle h = Linear(&x, 12, 4.0f).SetSpeedBased();
    EXPECT_EQ(h.Duration(), 0.0f) << "not known before the start";
    Step(1, 0.1f);
    EXPECT_NEAR(h.Duration(), 2.5f, 1e-6f);
    EXPECT_NEAR(x, 2.4f, 1e-5f);
}

TEST_F(TweenFixture, PauseHoldsAndPlayResumes) {
    float x = 0;
    TweenHandle h = Linear(&x, 10, 1.0f);
    Step(2, 0.1f);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    Step(5, 0.1f);
    // Time spent paused is dropped: after Play the value goes on from 2 to 3 and does not catch up
    // the five frames, unlike the tweens of a dormant owner.
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    h.Play();
    Step(1, 0.1f);
    EXPECT_NEAR(x, 3.0f, 1e-5f);
}

TEST_F(TweenFixture, ADormantOwnersTweensBankTheirTimeAndCatchUpInOneStep) {
    GameObject* sleeper = engine.CreateGameObject("far item");
    float slept = 0, awake = 0;
    // Scaled down as a waiting ball's creep is, and a looping one, so the catch-up crosses loops.
    TweenHandle crawl = Linear(&slept, 10, 1.0f).SetOwner(sleeper).SetTimeScale(0.5f);
    // An ownerless twin with the same settings keeps running and serves as the reference for the
    // sleeper's tween.
    Linear(&awake, 10, 1.0f).SetTimeScale(0.5f);
    float loopSlept = 0, loopAwake = 0;
    Linear(&loopSlept, 1, 0.3f).SetOwner(sleeper).SetLoops(-1);
    Linear(&loopAwake, 1, 0.3f).SetLoops(-1);
    Step(2, 0.1f);
    sleeper->SetDormant(true);
    const float heldAt = slept, loopHeldAt = loopSlept;
    Step(7, 0.1f);
    EXPECT_EQ(slept, heldAt);  // nothing applied while it sleeps
    EXPECT_EQ(loopSlept, loopHeldAt);
    // Two steps of 0.1 s at scale 0.5. Elapsed does not show the banked time while the owner
    // sleeps.
    EXPECT_NEAR(crawl.Elapsed(), 0.1f, 1e-5f);
    sleeper->SetDormant(false);
    // One step has to apply the seven missed ones and its own: 0.1 s + 8 * 0.05 s = 0.5 s, so 5.
    // The looping tween reaches a full second, three whole loops of 0.3 s and a third of the
    // fourth.
    Step(1, 0.1f);
    EXPECT_NEAR(slept, awake, 1e-4f);
    EXPECT_NEAR(slept, 5.0f, 1e-4f);
    EXPECT_NEAR(loopSlept, loopAwake, 1e-4f);
}

TEST_F(TweenFixture, APresentationOnlyTweenSetsNothingWhileNothingIsDrawnAndKeepsItsClock) {
    float drawn = 0, plain = 0;
    Recorded("drawn", &drawn, 10, 1.0f).SetPresentationOnly();
    Recorded("plain", &plain, 10, 1.0f);
    engine.SetPresentationPaused(true);
    Step(3, 0.1f);
    // The getter still finds 0 because the setter was never called, although the tween's clock has
    // moved on just like the plain one's.
    EXPECT_EQ(drawn, 0.0f);
    EXPECT_NEAR(plain, 3.0f, 1e-5f);
    // Its start and step actions still run, each in its place.
    EXPECT_EQ(journal, (Journal{"drawn:start", "drawn:step", "plain:start", "plain:value",
                                "plain:step", "drawn:step", "plain:value", "plain:step",
                                "drawn:step", "plain:value", "plain:step"}));
    journal.clear();
    // Drawn again, it takes up the value its clock has reached.
    engine.SetPresentationPaused(false);
    // The clock goes from 0.3 s to 0.4 s, so the value jumps from 0 straight to 4 in this one
    // step.
    Step(1, 0.1f);
    EXPECT_EQ(drawn, plain);
    EXPECT_NEAR(drawn, 4.0f, 1e-5f);
    engine.SetPresentationPaused(true);
    Step(6, 0.1f);
    // It finishes while nothing is drawn: complete runs and the tween is removed, yet the variable
    // keeps 4 and is never given the end value 10. Code that needs the end value must not use a
    // presentation-only tween to set it.
    EXPECT_EQ(drawn, 4.0f);
    EXPECT_EQ(plain, 10.0f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "drawn:complete"), 1);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);

    // Completing one by hand sets nothing either while nothing is drawn, and still completes.
    float held = 2;
    // Presentation is still paused from above, so neither the update nor Complete may touch the
    // variable.
    TweenHandle h = Linear(&held, 5, 1.0f).SetPresentationOnly();
    Step(1, 0.1f);
    h.Complete();
    EXPECT_EQ(held, 2.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, OwnerDeathKillsSilently) {
    GameObject* go = engine.CreateGameObject("label");
    float x = 0;
    TweenHandle h = Recorded("t", &x, 10, 1.0f).SetOwner(go);
    Step(2);
    engine.Destroy(go);
    Step(1);  // the object is gone at the end of this frame
    // Cleared only after the frame in which the object goes away, so the check covers just the
    // time when the owner is already dead.
    journal.clear();
    Step(5);
    EXPECT_TRUE(journal.empty()) << "no step, no kill action for a dead owner";
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

// Runs a hook in the late phase of the frame, after the tweens.
class LateHook : public Component {
public:
    std::function<void()> late;
    void LateUpdate() override {
        // The hook is moved out and the member emptied before the call, so it runs once, and
        // LateUpdate does nothing on later frames.
        if (late) std::exchange(late, nullptr)();
    }
};

TEST_F(TweenFixture, TweenOnADestroyedTargetRunsNothing) {
    GameObject* go = engine.CreateGameObject("box");
    Transform* t = go->transform();
    std::vector<TweenHandle> handles;
    int calls = 0;
    // Created and destroyed after this frame's tween pass: the node is gone before any update.
    go->AddComponent<LateHook>()->late = [&] {
        // One tween from each of several factories, since each has to cope with its transform
        // disappearing before a start value was ever read.
        handles = {
            Tweens::Move(t, {1, 2, 3}, 1.0f),       Tweens::LocalRotate(t, {0, 90, 0}, 1.0f),
            Tweens::Jump(t, {0, 0, 5}, 2, 2, 1.0f), Tweens::ShakePosition(t, 1.0f, 2.0f),
            Tweens::PunchScale(t, {1, 1, 1}, 1.0f), Tweens::Path(t, {{0, 0, 5}, {5, 0, 10}}, 1.0f)};
        // Every callback counts, kill included: a dead target silences the tween completely, as a
        // dead owner does.
        for (const TweenHandle& h : handles)
            h.OnStart([&] { ++calls; }).OnUpdate([&] { ++calls; }).OnKill([&] { ++calls; });
        engine.Destroy(go);
    };
    Step(3);
    ASSERT_EQ(handles.size(), 6u);
    EXPECT_EQ(calls, 0);
    for (const TweenHandle& h : handles) {
        EXPECT_FALSE(h.IsActive());
        // Completing now must neither write to the destroyed transform nor run callbacks, and the
        // path query has to fall back to zero.
        h.Complete();
        EXPECT_EQ(h.PathLength(), 0.0f);
    }
    EXPECT_EQ(calls, 0);
    // A null target gives an inactive handle, not a crash, so callers may chain on the result.
    EXPECT_EQ(Tweens::Move(nullptr, {1, 1, 1}, 1.0f).IsActive(), false);
}

TEST_F(TweenFixture, KillAllRunsKillActions) {
    float a = 0, b = 0;
    Recorded("a", &a, 1, 1.0f);
    Recorded("b", &b, 1, 1.0f);
    Step(1);
    journal.clear();
    engine.Tweens().KillAll();
    // Called between frames, so the kill actions run inside KillAll, in creation order.
    EXPECT_EQ(journal, (Journal{"a:kill", "b:kill"}));
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, ReusedSlotNeverRevivesAnOldHandleNorRunsTwice) {
    float a = 0, b = 0;
    TweenHandle old = Linear(&a, 1, 1.0f);
    // Killed before the next tween is created, so its storage can be taken over by the new one.
    old.Kill();
    int steps = 0;
    TweenHandle fresh = Linear(&b, 1, 1.0f).OnUpdate([&] { ++steps; });
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    // If the stale handle still matched the reused slot, this would change the new tween's time
    // scale to 3.
    old.SetTimeScale(3);
    EXPECT_EQ(fresh.GetTimeScale(), 1.0f);
    Step(1);
    // A second step here would mean that the reused slot is listed twice in the update pass.
    EXPECT_EQ(steps, 1);
}

// Uses no fixture because it needs two engines of its own, one ending before the other begins.
TEST(TweenHandleLifetime, HandleFromAnEndedEngineIsDead) {
    TweenHandle kept;
    {
        Engine first;
        float x = 0;
        kept = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f);
        EXPECT_TRUE(kept.IsActive());
    }
    Engine second;
    EXPECT_FALSE(kept.IsActive());
    // The variable behind the getter and setter is gone along with the first engine, so Kill(true)
    // must not try to apply an end value.
    kept.Kill(true);
    second.Tick(1.0f / 60);
}

// ---------------------------------------------------------------------------------------------
// Node tweens

TEST_F(TweenFixture, MovesScalesAndSingleAxes) {
    GameObject* parent = engine.CreateGameObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* go = engine.CreateGameObject("node", parent->transform());
    Transform* t = go->transform();
    // Move takes a world position: under the parent at x = 10 this leaves the node at local (0, 4,
    // 0), which the next pair of tweens builds on.
    Tweens::Move(t, {10, 4, 0}, 0.5f);
    Tweens::LocalScale(t, {2, 3, 4}, 0.5f);
    Step(31);
    EXPECT_NEAR(glm::distance(t->GetPosition(), Vector3(10, 4, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(t->GetLocalScale(), Vector3(2, 3, 4)), 0.0f, 1e-4f);
    Tweens::MoveLocalZ(t, 7, 0.5f);
    // Runs alongside the local Z tween, and each must write its own axis only, or one would undo
    // the other. World x = 12 is local x = 2, while y stays 4 from the earlier move.
    Tweens::MoveX(t, 12, 0.5f);
    Step(31);
    EXPECT_NEAR(glm::distance(t->GetLocalPosition(), Vector3(2, 4, 7)), 0.0f, 1e-4f);
    Tweens::Scale(t, 0.5f, 0.2f);
    Step(13);
    EXPECT_NEAR(glm::distance(t->GetLocalScale(), Vector3(0.5f)), 0.0f, 1e-5f);
}

TEST_F(TweenFixture, RotationWrapsTheShortWayOrTurnsBeyond360) {
    // Yaw in degrees. The value at a quarter of the way tells the direction and number of turns
    // apart, which the end pose alone cannot do.
    struct Case {
        float from;
        float to;
        RotateMode mode;
        float atQuarter;  // expected yaw a quarter of the way, in [0, 360)
    };
    const Case cases[] = {
        {350, 10, RotateMode::Fast, 355},           // +20, not -340
        {10, 350, RotateMode::Fast, 5},             // -20
        {0, -360, RotateMode::FastBeyond360, 270},  // one full turn backwards
        {0, 720, RotateMode::FastBeyond360, 180},   // two full turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        GameObject* go = engine.CreateGameObject("spinner");
        Transform* t = go->transform();
        t->SetEulerAngles({0, c.from, 0});
        TweenHandle h = Tweens::Rotate(t, {0, c.to, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
        Step(1, 0.25f);
        EXPECT_NEAR(t->GetEulerAngles().y, c.atQuarter, 1e-2f);
        h.Complete();
        // Compared as an angle difference, because the transform may report 0 where the target was
        // -360 or 720.
        EXPECT_NEAR(DeltaAngle(t->GetEulerAngles().y, c.to), 0.0f, 1e-2f);
    }
}

TEST_F(TweenFixture, JumpHopsOnTopOfALinearMoveAndLands) {
    GameObject* go = engine.CreateGameObject("jumper");
    Transform* t = go->transform();
    t->SetPosition({0, 1, 0});
    Tweens::Jump(t, {4, 3, 8}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    Step(1, 0.25f);  // top of the first hop
    // A quarter of the straight move from (0, 1, 0) to (4, 3, 8) is (1, 1.5, 2). With two hops in
    // one second this is the middle of the first, so the full height of 2 is added to y.
    EXPECT_NEAR(glm::distance(t->GetPosition(), Vector3(1, 1.5f + 2.0f, 2)), 0.0f, 1e-4f);
    Step(1, 0.25f);  // between the hops: back on the straight line
    EXPECT_NEAR(glm::distance(t->GetPosition(), Vector3(2, 2, 4)), 0.0f, 1e-4f);
    Step(2, 0.25f);
    EXPECT_EQ(t->GetPosition(), Vector3(4, 3, 8));
}

TEST_F(TweenFixture, JumpIsEasedOutQuadByDefault) {
    GameObject* go = engine.CreateGameObject("jumper");
    Transform* t = go->transform();
    Tweens::Jump(t, {0, 0, 10}, 1.0f, 1, 1.0f);
    Step(2, 0.25f);
    // Half the time under OutQuad covers 0.75 of the distance.
    EXPECT_NEAR(t->GetPosition().z, 7.5f, 1e-4f);
}

TEST_F(TweenFixture, ShakeStaysNearAndEndsExactlyAtStart) {
    GameObject* go = engine.CreateGameObject("camera");
    Transform* t = go->transform();
    const Vector3 start(3, 4, 5);
    t->SetLocalPosition(start);
    // Fixes the random sequence so that the second half of the test can replay it.
    engine.Tweens().Seed(7);
    Tweens::ShakePosition(t, 0.5f, 1.5f, 20, 90.0f).SetEase(Ease::Linear);
    std::vector<Vector3> seen;
    float farthest = 0.0f;
    // Twenty-nine frames stop just short of the 0.5 s duration, so every sample is taken while the
    // shake is still running.
    for (int i = 0; i < 29; ++i) {
        Step(1);
        seen.push_back(t->GetLocalPosition());
        farthest = std::max(farthest, glm::distance(seen.back(), start));
        EXPECT_LE(glm::distance(seen.back(), start), 1.5f + 1e-4f);
        EXPECT_EQ(seen.back().z, 5.0f) << "a single strength shakes in the XY plane";
    }
    EXPECT_GT(farthest, 0.5f);
    Step(2);
    // Exact equality: the shake must restore the start value itself and leave no residue that
    // would add up over repeated shakes.
    EXPECT_EQ(t->GetLocalPosition(), start);

    // The same seed gives the same shake.
    t->SetLocalPosition(start);
    // Seeded again right before the call, since the first shake has already drawn from the
    // generator.
    engine.Tweens().Seed(7);
    Tweens::ShakePosition(t, 0.5f, 1.5f, 20, 90.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 29; ++i) {
        Step(1);
        EXPECT_EQ(t->GetLocalPosition(), seen[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(TweenFixture, ShakeDirectionsTurnByAboutHalfATurn) {
    GameObject* go = engine.CreateGameObject("label");
    Transform* t = go->transform();
    // Ten segments over one second, no fade: sampling at the segment ends gives the offsets.
    Tweens::ShakePosition(t, 1.0f, 1.0f, 10, 30.0f, false, false).SetEase(Ease::Linear);
    std::vector<Vector3> offsets;
    // Nine samples, not ten: the last segment leads back to the start, where the offset has no
    // direction to compare.
    for (int i = 0; i < 9; ++i) {
        Step(1, 0.1f);
        offsets.push_back(t->GetLocalPosition());
    }
    for (size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(glm::length(offsets[i]), 1.0f, 1e-3f);
    for (size_t i = 1; i < offsets.size(); ++i) {
        // The offsets have length 1, so the dot product is the cosine of the turn. At most 30
        // degrees away from opposite means at least 150 degrees of turn, and cos 150 is about
        // -0.866.
        const float cosTurn = glm::dot(offsets[i], offsets[i - 1]);
        EXPECT_LT(cosTurn, -0.86f) << "within 30 degrees of opposite, segment " << i;
    }
}

TEST_F(TweenFixture, PunchScaleSwingsBothWaysAndEndsAtStart) {
    GameObject* go = engine.CreateGameObject("label");
    Transform* t = go->transform();
    Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f, 10, 1.0f).SetEase(Ease::Linear);
    float most = 1.0f, least = 1.0f;
    for (int i = 0; i < 31; ++i) {
        Step(1);
        most = std::max(most, t->GetLocalScale().x);
        least = std::min(least, t->GetLocalScale().x);
    }
    // The first swing reaches nearly the full punch, 1 + 0.5. The swing back must go clearly below
    // the original scale, not merely return to it.
    EXPECT_NEAR(most, 1.5f, 0.05f);
    EXPECT_LT(least, 0.7f);
    EXPECT_EQ(t->GetLocalScale(), Vector3(1.0f));
}

TEST_F(TweenFixture, UiStyleTweensThroughToWithOwner) {
    // The way widgets tween colour, fill and anchored position: lambdas on a component's state,
    // bound to the widget's object.
    GameObject* widget = engine.CreateGameObject("bar");
    Color tint = Color::white;
    Vector2 anchored(0, 0);
    // Color, Vector2 and Vector3 go through the same To call as floats; the value type follows
    // from the getter, setter and end value.
    Tweens::To([&] { return tint; }, [&](Color c) { tint = c; }, Color::clear, 0.5f)
        .SetOwner(widget)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return anchored; }, [&](Vector2 p) { anchored = p; }, Vector2(100, -40), 0.5f)
        .SetOwner(widget);
    Vector3 offset(1, 1, 1);
    Tweens::To([&] { return offset; }, [&](Vector3 v) { offset = v; }, Vector3(0, 2, 4), 0.5f)
        .SetOwner(widget);
    Step(15);
    // Fifteen frames are half of 0.5 s, and this is the linear tween of the three, so alpha is
    // half way from 1 to 0. The other two keep the default ease and are checked only at their
    // ends.
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    Step(16);
    EXPECT_EQ(tint, Color::clear);
    EXPECT_EQ(anchored, Vector2(100, -40));
    EXPECT_EQ(offset, Vector3(0, 2, 4));
}

}  // namespace
}  // namespace eng
