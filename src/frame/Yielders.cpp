/*
 * Looks waits up in a map keyed by seconds, adds one on a miss, and hands out references instead
 * of copies.
 */
#include "frame/Yielders.h"

#include "platform/core/ProcessState.h"

std::map<float, eng::Yield> Yielders::_timeInterval;
namespace {
// Process-wide, empty when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kWaitsKept =
    eng::ProcessState::Register("Yielders::_timeInterval", [] { Yielders::ClearCache(); });
}  // namespace

const eng::Yield& Yielders::Get(float seconds) {
    auto it = _timeInterval.find(seconds);
    if (it == _timeInterval.end())
        it = _timeInterval.emplace(seconds, eng::Yield::Seconds(seconds)).first;
    // Map entries do not move on insertion, so this reference stays valid until ClearCache.
    return it->second;
}

const eng::Yield& Yielders::EndOfFrame() {
    return _endOfFrame;
}

const eng::Yield& Yielders::FixedUpdate() {
    return _fixedUpdate;
}
