/*
 * A feedback loop over frame costs: each Report puts one cost into a ring of eight samples and,
 * once the ring is full, compares their median with the budget. Every move of the scale goes
 * through ChangeTo, which empties the ring, so a decision rests on frames of one scale. A lowering
 * is remembered in `drop` until the next full ring, when KeepLowered keeps it, tries the floor or
 * takes it back. Climbing counts cheap frames against a wait that backOff stretches.
 */
#include "platform/desktop/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace eng {

DynamicResolution::DynamicResolution() : DynamicResolution(Settings{}) {}

DynamicResolution::DynamicResolution(const Settings& value) : settings(value) {
    settings.floor = std::clamp(settings.floor, 0.1f, 1.0f);
    // The step is later a divisor, so it must stay above zero.
    settings.step = std::clamp(settings.step, 0.01f, 0.5f);
    settings.maxBackOff = std::max(settings.maxBackOff, 1);
    settings.payShare = std::clamp(settings.payShare, 0.0, 1.0);
    settings.retryAfterFrames = std::max(settings.retryAfterFrames, 1);
}

void DynamicResolution::Force(std::optional<float> value) {
    if (value) value = std::clamp(*value, settings.floor, 1.0f);
    forced = value;
    // What was measured before says nothing about the frames after.
    drop.reset();
    ForgetJump();
    sampleCount = next = cheapFrames = 0;
}

void DynamicResolution::SetFloor(float value) {
    value = std::clamp(value, 0.1f, 1.0f);
    if (value == settings.floor) return;
    settings.floor = value;
    drop.reset();
    ForgetJump();
    if (forced) forced = std::clamp(*forced, settings.floor, 1.0f);
    if (scale < settings.floor) ChangeTo(settings.floor);
}

float DynamicResolution::FloorFor(int width, int height) {
    const int across = std::min(width, height);
    // In the line below, 1080 across gives exactly 10 steps, so 0.5; 1000 gives 10.8, rounded up
    // to 11, so 0.55. The small subtraction keeps float error from pushing an exact 10 up to 11.
    if (across <= 0) return 0.6f;
    // In whole steps of 5 %, rounded up so the pass never falls under 540 pixels.
    const float share = std::ceil(540.0f / static_cast<float>(across) * 20.0f - 1e-3f) / 20.0f;
    return std::clamp(share, 0.5f, 0.6f);
}

void DynamicResolution::SetBudget(double seconds) {
    if (seconds > 0 && seconds != settings.budgetSeconds) {
        settings.budgetSeconds = seconds;
        sampleCount = next = cheapFrames = 0;
    }
}

void DynamicResolution::Reset() {
    if (scale != 1.0f) ChangeTo(1.0f);
    sampleCount = next = cheapFrames = settling = 0;
    backOff = 1;
    sinceRaise = -1;
    drop.reset();
    noLowerThan = 0.0f;
    overAtLimit = retries = 0;
    ForgetJump();
}

double DynamicResolution::Median() const {
    // Only asked once the window is full.
    std::array<double, kWindow> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    return 0.5 * (sorted[kWindow / 2 - 1] + sorted[kWindow / 2]);
}

// With the default settings the next decision comes on the 14th report after this: six are skipped
// while settling, then eight fill the ring.
void DynamicResolution::ChangeTo(float value) {
    scale = value;
    ++changes;
    sampleCount = next = cheapFrames = 0;
    settling = settings.settleFrames;
}

void DynamicResolution::ForgetJump() {
    jumpedFrom = 0.0f;
    climbsLeft = 0;
    climbing = false;
}

// Example: a drop from 1.0 at 20 ms to 0.8 promises 20 * (1 - 0.64) = 7.2 ms. With a payShare of
// 0.25 it must save 1.8 ms, so 18 ms is kept even though it misses a 16.7 ms budget.
bool DynamicResolution::KeepLowered(double cost) {
    const double share = scale / drop->from;
    const double promised = drop->fromCost * (1.0 - share * share);
    if (cost <= settings.budgetSeconds || drop->fromCost - cost >= settings.payShare * promised) {
        if (drop->triedFloor) {
            jumpedFrom = drop->from;
            climbsLeft = settings.climbTries;
            // The floor pays now: a limit learned before no longer holds.
            noLowerThan = 0.0f;
        }
        drop.reset();
        return true;
    }
    if (scale > settings.floor && !drop->triedFloor) {
        drop->triedFloor = true;
        ChangeTo(settings.floor);
        return false;
    }
    // The same limit failing again means a retry of the floor did not pay; the cap of 4 holds the
    // shifted wait at 16 times.
    if (noLowerThan == drop->from) retries = std::min(retries + 1, 4);
    noLowerThan = drop->from;
    overAtLimit = 0;
    const float back = drop->from;
    drop.reset();
    ChangeTo(back);
    return false;
}

float DynamicResolution::Report(double frameSeconds) {
    // Written as a negated comparison so that NaN is rejected along with negative costs.
    if (forced || !(frameSeconds >= 0)) return Scale();
    if (settling > 0) {
        --settling;
        return scale;
    }
    samples[next] = frameSeconds;
    next = (next + 1) % kWindow;
    sampleCount = std::min(sampleCount + 1, kWindow);
    if (sampleCount < kWindow) return scale;

    const double cost = Median();
    // When the drop is not kept, KeepLowered has already changed the scale and emptied the ring,
    // so this cost must not drive a second decision.
    if (drop && !KeepLowered(cost)) return scale;
    const double budget = settings.budgetSeconds;
    const float step = settings.step;
    // Whole steps, rounded so that 0.6 stays 0.6 in floats.
    auto toSteps = [step](double v) { return static_cast<float>(v / step + 1e-3); };
    // A step up has held once it lasted as long as the longest wait; each that holds halves
    // the wait again.
    if (sinceRaise >= 0 && ++sinceRaise >= settings.raiseAfterFrames * settings.maxBackOff) {
        backOff = std::max(1, backOff / 2);
        sinceRaise = -1;
        if (climbing) ForgetJump();
    }
    if (cost > budget && climbing) {
        // Back where the jump to the floor came from, and still over: straight back down.
        climbing = false;
        sinceRaise = -1;
        backOff = std::min(backOff * 2, settings.maxBackOff);
        ChangeTo(settings.floor);
        return scale;
    }
    if (cost > budget) {
        const float lowest = Lowest();
        if (scale <= lowest) {
            // Drops to the floor with triedFloor already set, so a failed try leads straight back
            // to this limit.
            if (scale == noLowerThan && scale > settings.floor &&
                ++overAtLimit >= settings.retryAfterFrames << retries) {
                overAtLimit = 0;
                drop = Drop{scale, cost, true};
                ChangeTo(settings.floor);
            }
            return scale;
        }
        if (sinceRaise >= 0) backOff = std::min(backOff * 2, settings.maxBackOff);
        sinceRaise = -1;
        // Example: 20 ms at scale 1 with a 16.7 ms budget aims at 14.2 ms, so sqrt(0.708) = 0.84,
        // floored to 0.80 in steps of 0.05.
        const double wanted = scale * std::sqrt(budget * settings.aimShare / cost);
        float lower = std::floor(toSteps(wanted)) * step;
        lower = std::min(lower, scale - step);
        drop = Drop{scale, cost};
        ChangeTo(std::max(lower, lowest));
        return scale;
    }
    overAtLimit = 0;
    if (scale >= 1.0f) return scale;
    if (jumpedFrom > scale) {
        // The scales between were found not to pay: the climb is the whole jump or nothing.
        if (climbsLeft == 0) return scale;
        ++cheapFrames;
        if (cheapFrames >= RaiseWait()) {
            --climbsLeft;
            climbing = true;
            ChangeTo(jumpedFrom);
            sinceRaise = 0;
        }
        return scale;
    }
    const float higher = std::min(1.0f, (std::floor(toSteps(scale)) + 1) * step);
    // Example: from 0.80 to 0.85 the cost is taken to grow by 1.13, so with 12.5 ms allowed the
    // frame must now take about 11 ms or less. One median above that restarts the count.
    const double expected = cost * (higher / scale) * (higher / scale);
    cheapFrames = expected <= budget * settings.raiseShare ? cheapFrames + 1 : 0;
    if (cheapFrames >= RaiseWait()) {
        ChangeTo(higher);
        sinceRaise = 0;
    }
    return scale;
}

}  // namespace eng
