/*
 * Checks how pooled effects are handed out, counted down, taken back and reused. Each test builds
 * an effect list through the real JSON reader, in some cases with an entry adjusted, and starts a
 * pool from it. Pop lists a copy in activeItem; the end of its life time, Push or RetrieveItem
 * normally brings it back to the idle copies in itemPool. Time passes only through engine ticks of
 * 0.1 s, so a life time of 1 s is over by the eleventh tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "frame/AssetHolder.h"
#include "frame/ConfigAssets.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/render/ParticleSystem.h"
#include "presentation/Effect.h"
#include "presentation/EffectListSO.h"
#include "presentation/EffectPool.h"

using Json = nlohmann::ordered_json;

namespace {

// An effect list read through the real loader: every kind with a 1 s life and a burst of 5,
// then `change` adjusts single entries.
std::shared_ptr<EffectListSO> MakeList(const std::function<void(Json&)>& change = {}) {
    // Entries are pushed in enum order, so `change` can index them by ToInt of a kind. Particles
    // live 5 s, longer than the effect, and the rate is 0, so particle counts come from the burst
    // alone.
    Json root = {{"format", 1}, {"effectDatas", Json::array()}};
    for (int i = 0; i < EnumCount<EffectType>(); ++i)
        root["effectDatas"].push_back({{"type", std::string(EnumName(static_cast<EffectType>(i)))},
                                       {"lifeTime", 1.0},
                                       {"particles",
                                        {{"startLifetime", 5.0},
                                         {"rateOverTime", 0},
                                         {"bursts", {{{"time", 0}, {"count", 5}}}}}}});
    if (change) change(root["effectDatas"]);
    ConfigReader reader("effects-test");
    auto list = EffectListSO::Read(reader, root);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // the list.
    EXPECT_TRUE(reader.Ok()) << (reader.errors.empty() ? "" : reader.errors[0].ToString());
    return list;
}

struct PoolFixture : ::testing::Test {
    eng::Engine engine;
    EffectPool* pool = nullptr;

    void Build(std::shared_ptr<EffectListSO> list) {
        auto assets = std::make_shared<ConfigAssets>();
        assets->effectListSO = std::move(list);
        // The list goes into the services before the holder, manager and pool are created, so it
        // is there when their setup looks for it.
        engine.Services().Set<ConfigAssets>(assets);
        engine.CreateGameObject("AssetHolder")->AddComponent<AssetHolder>();
        engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        pool = engine.CreateGameObject("EffectPool")->AddComponent<EffectPool>();
        engine.Tick(0.1f);  // Setup runs before the first frame
    }
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    size_t Idle(EffectType type) { return pool->itemPool[type].size(); }
};

}  // namespace

TEST_F(PoolFixture, ReusesIdleCopiesAfterTheirLifeTime) {
    Build(MakeList());
    ASSERT_TRUE(pool->isInit());
    Effect* a = pool->Pop(EffectType::GlassBreak, {1, 2, 3});
    Effect* b = pool->Pop(EffectType::GlassBreak, {4, 5, 6});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform()->GetPosition(), eng::Vector3(1, 2, 3));
    EXPECT_EQ(pool->activeItem.size(), 2u);

    Step(11);
    EXPECT_EQ(Idle(EffectType::GlassBreak), 2u);
    EXPECT_TRUE(pool->activeItem.empty());
    EXPECT_FALSE(a->gameObject()->IsActiveSelf());

    const size_t objects = engine.ObjectCount();
    Effect* c = pool->Pop(EffectType::GlassBreak, {});
    Effect* d = pool->Pop(EffectType::GlassBreak, {});
    EXPECT_EQ(engine.ObjectCount(), objects);
    EXPECT_TRUE((c == a && d == b) || (c == b && d == a));
    EXPECT_TRUE(c->gameObject()->IsActiveSelf());
}

TEST_F(PoolFixture, RetrievedEffectIsNotStackedAgainByItsCountdown) {
    // Smoke stays active when pushed, so its old countdown can still run out while it is idle.
    // Stacking it a second time then would let two Pops hand out the same effect.
    Build(MakeList([](Json& e) { e[ToInt(EffectType::Smoke)]["isDisableOnPushPool"] = false; }));
    Effect* smoke = pool->Pop(EffectType::Smoke, {});
    Step(3);
    pool->RetrieveItem();
    EXPECT_EQ(Idle(EffectType::Smoke), 1u);
    EXPECT_TRUE(pool->activeItem.empty());
    Step(20);  // the countdown ends while the effect is already idle
    EXPECT_EQ(Idle(EffectType::Smoke), 1u);
    EXPECT_EQ(pool->Pop(EffectType::Smoke, {}), smoke);
    EXPECT_EQ(Idle(EffectType::Smoke), 0u);
}

TEST_F(PoolFixture, ReusedEffectKeepsItsFullLifeTime) {
    // Taken back early and handed out again: the first countdown must not cut the second use.
    Build(MakeList([](Json& e) { e[ToInt(EffectType::Smoke)]["isDisableOnPushPool"] = false; }));
    pool->Pop(EffectType::Smoke, {});
    Step(6);
    pool->RetrieveItem();
    pool->Pop(EffectType::Smoke, {});
    // The second use began at 0.6 s and is due to end at 1.6 s. At 1.2 s it must still be out; at
    // 1.7 s it is gone.
    Step(6);  // past the first countdown's end
    EXPECT_EQ(pool->activeItem.size(), 1u);
    Step(5);
    EXPECT_TRUE(pool->activeItem.empty());
}

TEST_F(PoolFixture, DestroyOnPushEffectsAreNeverReused) {
    Build(MakeList([](Json& e) { e[ToInt(EffectType::DeathExplode)]["isDestroyOnPush"] = true; }));
    // The Ref turns false once the effect is destroyed, where a raw pointer would be left
    // dangling.
    eng::Ref<Effect> first = pool->Pop(EffectType::DeathExplode, {});
    Step(11);
    EXPECT_FALSE(first);
    EXPECT_EQ(Idle(EffectType::DeathExplode), 0u);
    Effect* second = pool->Pop(EffectType::DeathExplode, {});
    // Compared as Refs, since a new effect could be given the freed address of the first.
    EXPECT_NE(eng::Ref<Effect>(second), first);
    // The destroyed one is still listed as handed out; taking everything back drops it.
    pool->RetrieveItem();
    EXPECT_EQ(Idle(EffectType::DeathExplode), 1u);
    EXPECT_TRUE(pool->activeItem.empty());
}

TEST_F(PoolFixture, StayingShownRestartsParticlesFromEmpty) {
    Build(MakeList([](Json& e) { e[ToInt(EffectType::Smoke)]["isDisableOnPushPool"] = false; }));
    Effect* smoke = pool->Pop(EffectType::Smoke, {});
    Step(2);
    EXPECT_EQ(smoke->particle->particleCount(), 5);
    pool->Push(EffectType::Smoke, smoke);
    EXPECT_TRUE(smoke->gameObject()->IsActiveSelf());
    EXPECT_EQ(pool->Pop(EffectType::Smoke, {}), smoke);
    // Pop has cleared the five old particles, which had most of their 5 s left. The burst then
    // plays again, so the next tick shows 5 and not 10.
    EXPECT_EQ(smoke->particle->particleCount(), 0);
    Step(1);
    EXPECT_EQ(smoke->particle->particleCount(), 5);
}

TEST_F(PoolFixture, ManualEffectsStayOutUntilPushed) {
    Build(MakeList([](Json& e) { e[ToInt(EffectType::BallTrail)]["isNotAutoPushToPool"] = true; }));
    Effect* trail = pool->Pop(EffectType::BallTrail, {});
    Step(30);
    EXPECT_EQ(pool->activeItem.size(), 1u);
    pool->Push(EffectType::BallTrail, trail);
    // Pushing the same effect twice must leave one entry, or two later Pops would share one
    // object.
    pool->Push(EffectType::BallTrail, trail);
    EXPECT_EQ(Idle(EffectType::BallTrail), 1u);
}

TEST_F(PoolFixture, PopWithoutAStackFailsCleanly) {
    auto list = MakeList();
    list->effectDatas.resize(10);  // kinds 10 and later have no entry
    Build(list);
    // The capture starts after Build, so the message found below comes from Pop and not from the
    // setup.
    eng::ScopedLogCapture log;
    EXPECT_EQ(pool->Pop(EffectType::Smoke, {}), nullptr);
    EXPECT_TRUE(log.Contains("EffectPool has no effects of kind Smoke"));
}

TEST_F(PoolFixture, SetupEffectAppliesOffsetsAndGrowsWithTheTarget) {
    Build(MakeList([](Json& e) {
        auto& g = e[ToInt(EffectType::UpgradeGlowUp)];
        g["offsetPos"] = {0, 0, 1};
        g["offsetRot"] = {0, 90, 0};
        g["localScale"] = 2.0;
    }));
    eng::GameObject* character = engine.CreateGameObject("character");
    character->transform()->SetRotation(eng::EulerToQuaternion({0, 90, 0}));
    eng::GameObject* ball = engine.CreateGameObject("ball");
    ball->transform()->SetLocalScale(eng::Vector3(1.5f));

    Effect* glow = pool->Pop(EffectType::UpgradeGlowUp, {10, 0, 0});
    glow->SetupEffect(character->transform(), ball->transform());
    const eng::Vector3 p = glow->transform()->GetPosition();
    EXPECT_NEAR(p.x, 12.0f, 1e-4);  // (0,0,1) turned to +x, times the effect's own scale 2
    EXPECT_NEAR(p.z, 0.0f, 1e-4);
    // The ball's scale multiplies the effect's own: 2 * 1.5 = 3. The offset above used only the 2,
    // or x would be 13. The yaw below is 90 and not 180, so the character's turn and offsetRot are
    // not added together.
    EXPECT_NEAR(glow->transform()->GetLocalScale().x, 3.0f, 1e-5);
    EXPECT_NEAR(glow->transform()->GetEulerAngles().y, 90.0f, 1e-3);
}

TEST_F(PoolFixture, DestroyPoolRemovesIdleCopies) {
    Build(MakeList());
    eng::Ref<Effect> a = pool->Pop(EffectType::WallImpact, {});
    Step(11);
    pool->DestroyAllPool();
    // One more tick lets the engine carry out the destruction before the Ref is checked.
    Step(1);
    EXPECT_FALSE(a);
    EXPECT_EQ(Idle(EffectType::WallImpact), 0u);
}
