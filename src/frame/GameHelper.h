#pragma once

#include <cstdint>

class IWallClock;

// Wall-clock getters in local time (not UTC: the values shift with the zone offset, and a new
// day starts at local midnight).
class GameHelper {
public:
    // Whole seconds since 1970-01-01 00:00:00 local time.
    static int32_t CurrentTimeInSecond();
    // CurrentTimeInSecond() / 86400.
    static int32_t GetDayNow();

    // The clock registered with the current engine, else the system clock.
    static const IWallClock& Clock();
};
