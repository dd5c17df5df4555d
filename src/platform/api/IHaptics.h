#pragma once

namespace eng {

// Vibration kinds of the haptics service, by number.
enum class HapticTypes : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

class IHaptics {
public:
    virtual ~IHaptics() = default;
    // Prepares the device's haptics support; called once by the audio manager's set-up.
    virtual void Initialize() = 0;
    virtual void Play(HapticTypes kind) = 0;
};

}  // namespace eng
