#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace eng {

// Particle emitter settings and playback state. The simulation here keeps only each live
// particle's age, which is all the game logic asks about; the desktop renderer derives what it
// draws from these settings.
class ParticleSystem : public Component {
public:
    struct Burst {
        float time = 0.0f;  // seconds into the cycle
        int count = 10;
    };
    struct MainModule {
        float duration = 1.0f;  // seconds of one emission cycle
        bool loop = false;
        float startLifetime = 1.0f;
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::white;
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    };

    MainModule main;
    EmissionModule emission;

    // Starts (or resumes) emitting from the start of a cycle unless already playing.
    void Play();
    // Stops emitting; particles already out live their life.
    void Stop();
    // Removes every live particle; playback state is unchanged.
    void Clear();

    bool isPlaying() const { return playing || !ages.empty(); }
    bool isEmitting() const { return playing; }
    float time() const { return cycleTime; }
    int particleCount() const { return static_cast<int>(ages.size()); }
    // Age in seconds of every live particle, oldest first (the renderer places them from it).
    const std::vector<float>& ParticleAges() const { return ages; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);

    bool playing = false;
    bool startedOnce = false;
    float cycleTime = 0.0f;
    float rateCarry = 0.0f;
    size_t nextBurst = 0;
    std::vector<float> ages;
};

}  // namespace eng
