/*
 * Reads and writes the clock values of whichever engine is current, looked up afresh on each call,
 * so nothing is cached here.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace eng {

namespace {
TimeState& T() {
    return Engine::Current().GetTime();
}
}  // namespace

float Time::DeltaTime() {
    return T().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::TimeSinceStart() {
    // Narrowing costs precision as the clock grows: past 131072 seconds a float steps by 1/64
    // second, while TimeAsDouble keeps the stored value.
    return static_cast<float>(T().time);
}
float Time::UnscaledTimeSinceStart() {
    return static_cast<float>(T().unscaledTime);
}
double Time::TimeAsDouble() {
    return T().time;
}
double Time::UnscaledTimeAsDouble() {
    return T().unscaledTime;
}
int64_t Time::FrameCount() {
    return T().frameCount;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // NaN passes the first test, so it is caught by being unequal to itself; 0 is accepted.
    if (scale < 0.0f || scale != scale) return;
    T().timeScale = scale;
}
int Time::TargetFrameRate() {
    return T().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
bool Time::IsDevelopmentBuild() {
    return T().isDevelopmentBuild;
}

}  // namespace eng
