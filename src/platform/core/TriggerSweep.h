#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/TriggerVolume.h"

namespace eng {

// The trigger world's broadphase among moving volumes: sort and sweep along the axis they are
// most spread over (a road's balls mostly share one x, and sweeping on it would test every
// pair). Balls move a little a pass, so the sort starts from the last pass's order and an
// insertion sort has next to nothing to do.
class TriggerSweep {
public:
    // Sweeps the valid volumes among `dynamics` and appends each pair whose bounds overlap.
    void Run(std::vector<TriggerVolume>& volumes, const std::vector<uint32_t>& dynamics,
             uint64_t pass, std::vector<std::pair<uint32_t, uint32_t>>& out);
    // The volumes of the last run, in the order they were listed.
    const std::vector<uint32_t>& Swept() const { return sweep; }

private:
    struct Span {
        float lo, hi;
        uint32_t index;
    };
    std::vector<uint32_t> sweep;
    std::vector<Span> spans;           // the swept volumes' extents on the sweep axis
    std::vector<uint32_t> sweepOrder;  // the last pass's sorted order
    int sweepAxis = -1;
};

}  // namespace eng
