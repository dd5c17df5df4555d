/*
 * Finds overlapping pairs among moving volumes. Each run picks an axis, gathers one span per valid
 * volume, sorts the spans by lower end and tests each against those that start before it ends.
 * Pass marks on the volumes decide who takes part and who already has a place, so every run needs
 * a new, nonzero pass number. The sorted order is kept for the next run.
 */
#include "platform/core/TriggerSweep.h"

#include <algorithm>
#include <limits>

namespace eng {

void TriggerSweep::Run(std::vector<TriggerVolume>& volumes, const std::vector<uint32_t>& dynamics,
                       uint64_t pass, std::vector<std::pair<uint32_t, uint32_t>>& out) {
    sweep.clear();
    Vector3 lowest(std::numeric_limits<float>::max()),
        highest(std::numeric_limits<float>::lowest());
    for (uint32_t index : dynamics) {
        TriggerVolume& v = volumes[index];
        if (!v.valid) continue;
        v.sweptPass = pass;
        sweep.push_back(index);
        lowest = glm::min(lowest, v.bounds.min);
        highest = glm::max(highest, v.bounds.min);
    }
    const Vector3 spread = highest - lowest;
    // A spread of (2, 1, 30) gives axis 2, z.
    const int axis =
        spread.z > spread.x ? (spread.z > spread.y ? 2 : 1) : (spread.x > spread.y ? 0 : 1);
    // The extents on the axis are copied out beside the index, so the sort and the sweep read
    // one small array rather than the volumes.
    auto spanOf = [&volumes, axis](uint32_t index) {
        const TriggerAabb& b = volumes[index].bounds;
        const float lo = axis == 0 ? b.min.x : (axis == 1 ? b.min.y : b.min.z);
        const float hi = axis == 0 ? b.max.x : (axis == 1 ? b.max.y : b.max.z);
        return Span{lo, hi, index};
    };
    spans.clear();
    if (axis == sweepAxis)
        for (uint32_t index : sweepOrder) {
            TriggerVolume& v = volumes[index];
            // The old order may name slots that have since left the list or become invalid;
            // lacking this pass's mark, they drop out here.
            if (v.sweptPass != pass || v.orderedPass == pass) continue;
            v.orderedPass = pass;
            spans.push_back(spanOf(index));
        }
    // Newcomers go at the end, or everyone does when the axis changed.
    for (uint32_t index : sweep) {
        TriggerVolume& v = volumes[index];
        if (v.orderedPass == pass) continue;
        v.orderedPass = pass;
        spans.push_back(spanOf(index));
    }
    auto before = [](const Span& a, const Span& b) {
        // Equal lower ends fall back to the slot index, so the order never depends on which sort
        // ran.
        return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
    };
    if (axis != sweepAxis) {
        std::sort(spans.begin(), spans.end(), before);
    } else {
        for (size_t i = 1; i < spans.size(); ++i) {
            const Span moving = spans[i];
            size_t j = i;
            for (; j > 0 && before(moving, spans[j - 1]); --j) spans[j] = spans[j - 1];
            spans[j] = moving;
        }
    }
    sweepAxis = axis;
    sweepOrder.clear();
    for (const Span& span : spans) sweepOrder.push_back(span.index);
    for (size_t i = 0; i < spans.size(); ++i) {
        const float maxOnAxis = spans[i].hi;
        const TriggerAabb& a = volumes[spans[i].index].bounds;
        // With a span of 0 to 2, one starting at 2 is still tested, while one at 2.5 ends the
        // loop, since all later ones start no lower.
        for (size_t j = i + 1; j < spans.size() && spans[j].lo <= maxOnAxis; ++j)
            if (a.Overlaps(volumes[spans[j].index].bounds))
                out.emplace_back(spans[i].index, spans[j].index);
    }
}

}  // namespace eng
