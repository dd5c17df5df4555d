#pragma once

#include <random>

namespace eng {

class Path;

// What a tween animates. The manager owns the timing (delay, loops, easing, time scale); a
// target only reads its start values and applies an eased fraction.
class TweenTarget {
public:
    virtual ~TweenTarget() = default;

    // Reads the start values, at the tween's first update.
    virtual void Start(std::mt19937& random) = 0;
    // Size of the change, for speed-based tweens (duration = ChangeLength() ÷ speed).
    virtual float ChangeLength() const = 0;
    // fraction is the eased progress of the current loop (may leave 0..1 with overshooting
    // easings); extraLoops counts the completed loops of an incremental loop.
    virtual void Apply(float fraction, int extraLoops) = 0;

    // Path tweens only.
    virtual void SetLookAhead(float /*lookAhead*/) {}
    virtual const Path* GetPath() { return nullptr; }
};

}  // namespace eng
