/*
 * Checks delayed tasks that run as routines on a host component, and the cache of wait objects.
 * Schedule follows the game's time scale and SchedulePro real time; both drop their task when the
 * host is destroyed. Steps are 0.1 s unless given.
 */
#include <gtest/gtest.h>

#include "frame/Timer.h"
#include "frame/Yielders.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

class Host : public eng::Component {};

struct TimerFixture : ::testing::Test {
    eng::Engine engine;
    Host* host = engine.CreateGameObject("host")->AddComponent<Host>();
    int runs = 0;
    Timer::Task task = [this] { ++runs; };

    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
};

}  // namespace

TEST_F(TimerFixture, ScheduleRunsOnceAfterTheDelay) {
    EXPECT_TRUE(Timer::Schedule(host, 0.5f, task));
    // Four frames make 0.4 s, short of the 0.5 s delay; the fifth reaches it.
    Step(4);
    EXPECT_EQ(runs, 0);
    Step(1);
    EXPECT_EQ(runs, 1);
    Step(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerFixture, SwitchedOffOrMissingHostSchedulesNothing) {
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(Timer::Schedule(host, 0.1f, task));
    EXPECT_FALSE(Timer::SchedulePro(host, 0.1f, task));
    host->gameObject()->SetActive(true);
    // Switching the host on again must not bring back the refused tasks.
    Step(5);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(Timer::Schedule(nullptr, 0.1f, task));
}

TEST_F(TimerFixture, PauseStallsScheduleButNotSchedulePro) {
    int realRuns = 0;
    eng::Time::SetTimeScale(0.0f);
    Timer::Schedule(host, 0.3f, task);
    Timer::SchedulePro(host, 0.3f, [&] { ++realRuns; });
    // One real second passes at scale 0, so only the real-time task gets past its 0.3 s.
    Step(10);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(realRuns, 1);
    eng::Time::SetTimeScale(1.0f);
    Step(4);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerFixture, StoppingTheHandleCancelsOnlyBeforeTheEnd) {
    eng::RoutineHandle early = Timer::Schedule(host, 0.5f, task);
    Step(2);
    host->StopRoutine(early);
    Step(10);
    EXPECT_EQ(runs, 0);

    eng::RoutineHandle late = Timer::Schedule(host, 0.1f, task);
    Step(3);
    // The task has already run, so stopping its handle changes nothing.
    host->StopRoutine(late);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerFixture, HostGoneBeforeTheEndDropsTheTask) {
    Timer::Schedule(host, 0.5f, task);
    Timer::SchedulePro(host, 0.5f, task);
    Step(1);
    engine.Destroy(host->gameObject());
    Step(10);
    EXPECT_EQ(runs, 0);
}

TEST_F(TimerFixture, SwitchingTheHostOffDropsTheTask) {
    Timer::Schedule(host, 0.3f, task);
    // Off and on again within the same frame is enough to end the routine.
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);
    Step(10);
    EXPECT_EQ(runs, 0);
}

TEST(Yielders, OneCachedWaitPerDuration) {
    const eng::Yield& a = Yielders::Get(1.25f);
    // Counted after the first Get, as other waits may already be cached. Comparing addresses shows
    // that the same object is handed out again.
    const size_t count = Yielders::CachedCount();
    EXPECT_EQ(&Yielders::Get(1.25f), &a);
    EXPECT_EQ(Yielders::CachedCount(), count);
    EXPECT_EQ(a.kind, eng::Yield::Kind::Seconds);
    EXPECT_DOUBLE_EQ(a.seconds, 1.25);
}
