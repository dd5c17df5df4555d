#pragma once

#include <cstdint>

#include "frame/GameHelper.h"

// The same clock readings as GameHelper, under the names the analytics code uses.
class TimeSupport {
public:
    static int32_t CurrentTimeInSecond() { return GameHelper::CurrentTimeInSecond(); }
    static int32_t GetDayCurrent() { return GameHelper::GetDayNow(); }
};
