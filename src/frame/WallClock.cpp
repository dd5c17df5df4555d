/*
 * Turns calendar fields into seconds by arithmetic alone and builds the clocks on that. The system
 * clock lets localtime_r apply the zone, then converts the local fields as if they had none; the
 * engine clock adds running time to a fixed start.
 */
#include "frame/WallClock.h"

#include <chrono>
#include <ctime>

#include "platform/core/Engine.h"

int64_t CivilToEpochSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Days from civil date (proleptic Gregorian), so no time-zone database is involved.
    const int y = year - (month <= 2 ? 1 : 0);
    // Taking off 399 first rounds the division down for negative years, which keeps yoe within 0
    // to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March, so a leap day ends the year: March is 0, February 11.
    const unsigned mp = static_cast<unsigned>(month + (month > 2 ? -3 : 9));
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    const int64_t days = static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

double SystemWallClock::LocalSecondsSinceEpoch() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int64_t whole = CivilToEpochSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                              local.tm_hour, local.tm_min, local.tm_sec);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return static_cast<double>(whole) + fraction;
}

void ManualWallClock::SetLocal(int year, int month, int day, int hour, int minute, int second) {
    seconds = static_cast<double>(CivilToEpochSeconds(year, month, day, hour, minute, second));
}

double EngineWallClock::LocalSecondsSinceEpoch() const {
    const eng::Engine* engine = eng::Engine::CurrentOrNull();
    // Without a current engine the clock stands at its start value.
    return start + (engine ? engine->GetTime().realtimeSinceStartup : 0.0);
}
