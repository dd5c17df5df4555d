#pragma once

#include <map>

#include "platform/core/Routine.h"

// Shared wait objects: one scaled-time wait per distinct duration, so scheduling the same delay
// again and again builds no new wait.
class Yielders {
public:
    static const eng::Yield& Get(float seconds);
    static const eng::Yield& EndOfFrame();
    // Triggers are resolved once per frame here, so the next physics step is the next frame.
    static const eng::Yield& FixedUpdate();
    static size_t CachedCount() { return _timeInterval.size(); }
    static void ClearCache() { _timeInterval.clear(); }

private:
    static std::map<float, eng::Yield> _timeInterval;
    static inline const eng::Yield _endOfFrame = eng::Yield::EndOfFrame();
    static inline const eng::Yield _fixedUpdate = eng::Yield::NextFrame();
};
