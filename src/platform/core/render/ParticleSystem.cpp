/*
 * Keeps a list of particle ages: each Update ages them, drops the expired, then, while playing,
 * adds new ones from bursts and the emission rate and wraps or ends the cycle. Play resets the
 * cycle state; Stop and Clear act independently, one on emission, the other on live particles.
 */
#include "platform/core/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/render/RenderWorld.h"

namespace eng {

void ParticleSystem::Play() {
    if (playing) return;
    playing = true;
    startedOnce = true;
    cycleTime = 0.0f;
    rateCarry = 0.0f;
    nextBurst = 0;
}

void ParticleSystem::Stop() {
    playing = false;
}

void ParticleSystem::Clear() {
    ages.clear();
}

void ParticleSystem::OnEnable() {
    RenderWorld::Of(gameObject()->GetEngine()).Add(this);
    // Only a system never played before starts here, so one that was stopped stays stopped when
    // enabled again.
    if (main.playOnAwake && !startedOnce) Play();
}

void ParticleSystem::OnDisable() {
    RenderWorld::Of(gameObject()->GetEngine()).Remove(this);
}

void ParticleSystem::Emit(int count) {
    const int room = main.maxParticles - static_cast<int>(ages.size());
    for (int i = 0; i < std::min(count, room); ++i) ages.push_back(0.0f);
}

void ParticleSystem::Update() {
    const float dt = Time::DeltaTime();
    for (float& age : ages) age += dt;
    ages.erase(std::remove_if(ages.begin(), ages.end(),
                              [this](float age) { return age >= main.startLifetime; }),
               ages.end());
    if (!playing) return;

    cycleTime += dt;
    if (emission.enabled) {
        // Bursts are authored in time order; each fires once per cycle.
        for (; nextBurst < emission.bursts.size(); ++nextBurst) {
            if (emission.bursts[nextBurst].time > cycleTime) break;
            Emit(emission.bursts[nextBurst].count);
        }
        // The fraction carries over: at 10 per second and 0.016 s frames it adds 0.16, so the
        // seventh frame emits one and keeps 0.12.
        rateCarry += emission.rateOverTime * dt;
        const int whole = static_cast<int>(std::floor(rateCarry));
        rateCarry -= static_cast<float>(whole);
        Emit(whole);
    }
    if (cycleTime >= main.duration) {
        if (main.loop) {
            cycleTime = std::fmod(cycleTime, std::max(main.duration, 1e-4f));
            nextBurst = 0;
        } else {
            playing = false;
        }
    }
}

}  // namespace eng
