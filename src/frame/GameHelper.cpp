/*
 * Reads the wall clock as whole seconds or as a day number, looking the clock up on each call so
 * that one registered with the engine takes over from the system clock.
 */
#include "frame/GameHelper.h"

#include <cmath>
#include <limits>

#include "frame/WallClock.h"
#include "platform/core/Engine.h"

namespace {
const SystemWallClock kSystemClock;
}  // namespace

const IWallClock& GameHelper::Clock() {
    if (eng::Engine* engine = eng::Engine::CurrentOrNull())
        if (const IWallClock* clock = engine->Services().Get<IWallClock>()) return *clock;
    return kSystemClock;
}

int32_t GameHelper::CurrentTimeInSecond() {
    const double seconds = std::trunc(Clock().LocalSecondsSinceEpoch());
    // The value is a 32-bit count; keep the conversion defined past its range.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    // Both int32_t limits fit a double exactly, so the tests below are exact.
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (seconds <= lo) return std::numeric_limits<int32_t>::min();
    if (seconds >= hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(seconds);
}

int32_t GameHelper::GetDayNow() {
    // Integer division drops the part day: 172799 gives 1 and 172800 gives 2.
    return CurrentTimeInSecond() / 86400;
}
