#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace eng {

// The random generator of one engine: a xorshift128 stream, so a seed replays the same numbers
// on every machine. Lives in the engine's services; see Random for the game-side calls.
class RandomService {
public:
    // Seeded from the clock and the system's entropy, so two sessions differ.
    RandomService();
    explicit RandomService(uint32_t seed);

    void InitState(uint32_t seed);
    uint32_t NextUInt();
    // [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    // [min, max], both ends included.
    float Range(float min, float max);
    // [0, 1], both ends included.
    float Value();
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    uint32_t s[4] = {};
};

// Game-side random numbers on the current engine's generator. The generator is created on first
// use with a seed that differs between sessions; InitState makes a run repeatable.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float Value();
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    // The current engine's generator, created if it is missing.
    static RandomService& Service();
};

}  // namespace eng
