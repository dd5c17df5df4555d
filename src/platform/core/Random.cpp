/*
 * Implements a seedable generator and the per-engine access to it. Every integer, float, circle
 * and sphere result is derived from NextUInt, which advances four shared state words. A replay
 * from a seed therefore depends on the number and order of draws: adding one shifts all the later
 * results.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "platform/core/Engine.h"

namespace eng {

namespace {
uint32_t EntropySeed() {
    std::random_device device;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Mixes in both halves of the tick count, so that the clock still contributes if the device
    // repeats its values.
    return device() ^ static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32);
}
}  // namespace

RandomService::RandomService() {
    InitState(EntropySeed());
}
RandomService::RandomService(uint32_t seed) {
    InitState(seed);
}

void RandomService::InitState(uint32_t seed) {
    // Spreads the seed over the four words with the Mersenne-Twister initialiser; xorshift128
    // must not start from all zeros, and this never yields that.
    s[0] = seed;
    // Adding i keeps the words from all being zero: seed 0 gives s[1] = 1.
    for (uint32_t i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
}

uint32_t RandomService::NextUInt() {
    // Taken before the shift below overwrites the oldest word.
    uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

int RandomService::Range(int min, int maxExclusive) {
    // An empty range returns without consuming a draw.
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the difference of two ints can exceed the int range.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift maps the 32-bit draw onto the span without the skew of a modulo.
    const uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    // For Range(5, 8) the span is 3; a draw of 0x80000000 gives offset 1 and the result 6.
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

float RandomService::Value() {
    // 23 bits over 2^23 - 1 steps, so 0 and 1 can both come out.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float RandomService::Range(float min, float max) {
    const float t = Value();
    const float v = min + (max - min) * t;
    // Rounding must not step outside the range.
    return min <= max ? Clamp(v, min, max) : Clamp(v, max, min);
}

Vector2 RandomService::InsideUnitCircle() {
    const float angle = Value() * 2.0f * kPi;
    // Area grows with the square of the radius, so the root spreads points evenly instead of
    // crowding the centre: a value of 0.25 gives radius 0.5, which encloses a quarter of the area.
    const float r = std::sqrt(Value());
    return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 RandomService::OnUnitSphere() {
    // Equal slices of height on a sphere have equal area, so an even z with an even angle covers
    // the surface evenly.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Value() * 2.0f * kPi;
    // The floor at 0 keeps rounding near the poles from giving the root a negative input.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 RandomService::InsideUnitSphere() {
    const Vector3 dir = OnUnitSphere();
    // Volume grows with the cube of the radius, hence the cube root: 0.125 gives radius 0.5.
    return dir * std::cbrt(Value());
}

RandomService& Random::Service() {
    ServiceRegistry& services = Engine::Current().Services();
    if (RandomService* existing = services.Get<RandomService>()) return *existing;
    auto created = std::make_shared<RandomService>();
    RandomService& ref = *created;
    services.Set<RandomService>(std::move(created));
    return ref;
}

// Restarts the stream for every user of this engine's generator, not just the caller.
void Random::InitState(uint32_t seed) {
    Service().InitState(seed);
}
int Random::Range(int min, int maxExclusive) {
    return Service().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return Service().Range(min, max);
}
float Random::Value() {
    return Service().Value();
}
Vector2 Random::InsideUnitCircle() {
    return Service().InsideUnitCircle();
}
Vector3 Random::InsideUnitSphere() {
    return Service().InsideUnitSphere();
}
Vector3 Random::OnUnitSphere() {
    return Service().OnUnitSphere();
}

}  // namespace eng
