/*
 * Checks a particle system's emission by counting live particles after fixed 0.1 s ticks, for a
 * single cycle and for a capped loop driven by Stop, Clear and Play.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/render/ParticleSystem.h"

namespace {

struct ParticleFixture : ::testing::Test {
    eng::Engine engine;
    eng::ParticleSystem* ps = nullptr;

    void Make(bool loop, float rate, std::vector<eng::ParticleSystem::Burst> bursts) {
        eng::GameObject* go = engine.CreateGameObject("fx");
        // Activation starts the playing, so the settings go in while the object is still inactive.
        go->SetActive(false);
        ps = go->AddComponent<eng::ParticleSystem>();
        ps->main.duration = 1.0f;
        ps->main.loop = loop;
        ps->main.startLifetime = 0.5f;
        ps->main.maxParticles = 50;
        ps->emission.rateOverTime = rate;
        ps->emission.bursts = std::move(bursts);
        go->SetActive(true);
    }
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
};

}  // namespace

TEST_F(ParticleFixture, OneCycleEmitsItsBurstsThenDiesOut) {
    Make(false, 0.0f, {{0.0f, 10}, {0.55f, 5}});
    EXPECT_TRUE(ps->isEmitting());  // plays on awake
    Step(2);
    EXPECT_EQ(ps->particleCount(), 10);
    Step(4);  // 0.6 s: the first burst has lived out its 0.5 s, the second is out
    EXPECT_EQ(ps->particleCount(), 5);
    // By 1.6 s the 1 s cycle is over and the second burst, out at 0.6 s, has also lived its 0.5 s.
    Step(10);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleFixture, RateIsCappedAndStopClearPlayControlIt) {
    Make(true, 200.0f, {{0.0f, 40}});
    Step(3);
    EXPECT_EQ(ps->particleCount(), 50);  // maxParticles
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting());
    ps->Stop();
    // Clear already emptied the system, so only new emission could raise the count; zero here
    // shows that Stop holds.
    Step(10);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Step(1);
    EXPECT_EQ(ps->particleCount(), 50);  // burst of 40 plus the rate's 20, capped
}
