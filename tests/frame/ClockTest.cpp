/*
 * Checks the clock helpers and the periodic collector. The time helpers read a hand-set wall clock
 * registered as a service, so their results are exact, while the system clock is compared with the
 * C library. The collector runs on engine ticks and is counted by its log lines.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "frame/GCCollecter.h"
#include "frame/GameHelper.h"
#include "frame/TimeSupport.h"
#include "frame/WallClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

TEST(GameHelper, LocalSecondsAndDayNumbers) {
    eng::Engine engine;
    auto clock = std::make_shared<ManualWallClock>();
    engine.Services().Set<IWallClock>(clock);

    clock->SetLocal(2024, 1, 1, 0, 0, 0);
    // The fields are taken as they stand, with no zone offset: midnight on 1 January 2024 gives
    // the same number as that moment in UTC.
    EXPECT_EQ(GameHelper::CurrentTimeInSecond(), 1704067200);
    EXPECT_EQ(TimeSupport::CurrentTimeInSecond(), 1704067200);

    clock->SetLocal(2024, 2, 29, 23, 59, 59);
    const int before = GameHelper::GetDayNow();
    clock->SetLocal(2024, 3, 1, 0, 0, 0);
    EXPECT_EQ(GameHelper::GetDayNow(), before + 1);
    EXPECT_EQ(TimeSupport::GetDayCurrent(), before + 1);

    clock->Set(1704067200.999);  // truncated, not rounded
    EXPECT_EQ(GameHelper::CurrentTimeInSecond(), 1704067200);
}

TEST(GameHelper, SystemClockIsLocalTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the offset east of UTC in seconds, so a zone one hour ahead adds 3600.
    const double expected = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
    EXPECT_NEAR(SystemWallClock().LocalSecondsSinceEpoch(), expected, 2.0);
}

TEST(GCCollecter, LogsEveryThirtySecondsOfGameTimeAndSurvivesLoads) {
    eng::Engine engine;
    engine.RegisterScene(1, "game", [](eng::Engine&) {});
    eng::ScopedLogCapture log;
    GCCollecter::EnsureOne();
    GCCollecter::EnsureOne();
    EXPECT_EQ(engine.FindObjectsOfType<GCCollecter>().size(), 1u);

    engine.Tick(0.1f);
    EXPECT_EQ(log.Count("GARBAGE COLLECTED"), 1);
    engine.LoadScene(1);
    // With the first frame this makes 28.1 s, short of thirty. The 10 s at time scale 0 add
    // nothing, and the last 3 s reach 31.1 s, hence the second line.
    for (int i = 0; i < 280; ++i) engine.Tick(0.1f);  // 28 s
    EXPECT_EQ(log.Count("GARBAGE COLLECTED"), 1);
    eng::Time::SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) engine.Tick(0.1f);
    EXPECT_EQ(log.Count("GARBAGE COLLECTED"), 1);
    eng::Time::SetTimeScale(1.0f);
    for (int i = 0; i < 30; ++i) engine.Tick(0.1f);
    EXPECT_EQ(log.Count("GARBAGE COLLECTED"), 2);
    EXPECT_EQ(engine.FindObjectsOfType<GCCollecter>().size(), 1u);
}
