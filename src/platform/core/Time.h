#pragma once

#include <cstdint>

namespace eng {

// Frame time of the current engine. Scaled delta = real delta (capped) × time scale; a change of
// the time scale counts from the next frame.
struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool isDevelopmentBuild = false;
};

// Static view of the current engine's time, for game code.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeSinceStart();          // scaled game time, seconds
    static float UnscaledTimeSinceStart();  // real time, seconds
    static double TimeAsDouble();
    static double UnscaledTimeAsDouble();
    static int64_t FrameCount();
    static float TimeScale();
    // Negative scales are ignored.
    static void SetTimeScale(float scale);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool IsDevelopmentBuild();
};

}  // namespace eng
