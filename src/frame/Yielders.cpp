#include "frame/Yielders.h"

const eng::Yield& Yielders::Get(float seconds) {
    auto it = _timeInterval.find(seconds);
    if (it == _timeInterval.end())
        it = _timeInterval.emplace(seconds, eng::Yield::Seconds(seconds)).first;
    return it->second;
}

const eng::Yield& Yielders::EndOfFrame() {
    return _endOfFrame;
}

const eng::Yield& Yielders::FixedUpdate() {
    return _fixedUpdate;
}
