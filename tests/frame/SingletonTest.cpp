/*
 * Checks the ways the game reaches its shared objects: a slot filled by the first manager to wake,
 * an object found or made on demand, a plain lazy instance, and a lookup by interface in the
 * current engine. Much of it is about lifetime: who holds the slot after a duplicate, a destroyed
 * owner, a scene load or the end of an engine.
 */
#include <gtest/gtest.h>

#include "frame/SceneLinks.h"
#include "frame/SingleTons.h"
#include "frame/Singleton.h"
#include "frame/SingletonMonoBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

class ProbeManager : public SingleTons<ProbeManager> {
public:
    void Awake() override {
        // The base Awake claims the slot or marks a duplicate for destruction, so an override has
        // to call it.
        SingleTons<ProbeManager>::Awake();
        ++setUps;  // a duplicate's own set-up still runs
    }
    int setUps = 0;
};

ProbeManager* MakeManager(eng::Engine& engine, const std::string& name, bool survive = false) {
    eng::GameObject* go = engine.CreateGameObject(name);
    // The object is switched off while it is put together, which holds back Awake until it is
    // switched on again. The survive flag must be set by then, because Awake uses it.
    go->SetActive(false);
    auto* m = go->AddComponent<ProbeManager>();
    m->isDontDesTroyOnLoad = survive;
    go->SetActive(true);
    return m;
}

}  // namespace

TEST(SingleTons, FirstRegistersAndDuplicateIsDestroyed) {
    eng::Engine engine;
    eng::ScopedLogCapture log;
    ProbeManager* first = MakeManager(engine, "Manager A");
    ProbeManager* second = MakeManager(engine, "Manager B");
    EXPECT_EQ(ProbeManager::ins.Get(), first);
    // The duplicate is still alive here, as its destruction waits for the frame below.
    EXPECT_EQ(second->setUps, 1);
    EXPECT_EQ(log.Count("SINGLETONS  Manager A"), 1);
    EXPECT_EQ(log.Count("SINGLETONS  Manager B"), 1);
    // A Ref reads as null once its object is gone, whereas the plain pointer second must not be
    // used after the tick.
    eng::Ref<eng::GameObject> dupe = second->gameObject();
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(dupe);
    EXPECT_EQ(ProbeManager::ins.Get(), first);
}

TEST(SingleTons, SlotPassesOnOnlyWhenTheOwnerIsGone) {
    eng::Engine engine;
    engine.RegisterScene(0, "scene", [](eng::Engine& e) { MakeManager(e, "rebuilt"); });
    ProbeManager* first = MakeManager(engine, "first");
    engine.Destroy(first->gameObject());
    engine.Tick(1.0f / 60);
    // The slot reads null between the owner's end and the load; only a manager that wakes after
    // that can take it.
    EXPECT_EQ(ProbeManager::ins.Get(), nullptr);
    engine.LoadScene(0);
    engine.Tick(1.0f / 60);
    ASSERT_NE(ProbeManager::ins.Get(), nullptr);
    EXPECT_EQ(ProbeManager::ins->gameObject()->GetName(), "rebuilt");
}

TEST(SingleTons, SurvivingManagerKeepsTheSlotAcrossLoads) {
    eng::Engine engine;
    engine.RegisterScene(0, "scene", [](eng::Engine& e) { MakeManager(e, "copy in scene"); });
    ProbeManager* kept = MakeManager(engine, "kept", true);
    engine.LoadScene(0);
    // The scene's own copy wakes, finds the slot taken and is gone after these frames.
    engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(ProbeManager::ins.Get(), kept);
    EXPECT_EQ(engine.Find("copy in scene"), nullptr);
}

TEST(SingleTons, StaleHandleFromAnotherEngineReadsNull) {
    {
        // The engine ends with this block, but the static slot lives on and must not lead to the
        // dead manager.
        eng::Engine engine;
        MakeManager(engine, "old");
    }
    eng::Engine engine;
    EXPECT_EQ(ProbeManager::ins.Get(), nullptr);
}

namespace {
class FoundOrMade : public SingletonMonoBehaviour<FoundOrMade> {
public:
    void OnCreateIns() override { ++created; }
    int created = 0;
};
}  // namespace

TEST(SingletonMonoBehaviour, CreatesNamedObjectOnceAndCallsHook) {
    eng::Engine engine;
    FoundOrMade* a = FoundOrMade::ins();
    FoundOrMade* b = FoundOrMade::ins();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->created, 1);
    EXPECT_NE(engine.Find("__FoundOrMade (Singleton)"), nullptr);
}

TEST(SingletonMonoBehaviour, FindsAnExistingObject) {
    eng::Engine engine;
    auto* existing = engine.CreateGameObject("placed")->AddComponent<FoundOrMade>();
    EXPECT_EQ(FoundOrMade::ins(), existing);
    // The hook also runs for an object that was found and not made, and the count of 1 below shows
    // that no second object was created.
    EXPECT_EQ(existing->created, 1);
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

namespace {
struct Counter {
    int value = 0;
};
}  // namespace

TEST(Singleton, LazyInstanceAndReset) {
    Singleton<Counter>::Instance().value = 5;
    EXPECT_EQ(Singleton<Counter>::Instance().value, 5);
    // Drops the instance, so the next call builds a new Counter with value 0.
    Singleton<Counter>::ResetKey();
    EXPECT_EQ(Singleton<Counter>::Instance().value, 0);
}

namespace {
class FakeBlockField : public eng::Component, public BreakBlockBuilderLink {
public:
    void SetIsSpawnEffect(bool) override {}
    void RetrieveBlock() override {}
};
}  // namespace

TEST(SceneLink, AnswersFromTheCurrentEngineOnly) {
    eng::Engine first;
    auto* field = first.CreateGameObject("field")->AddComponent<FakeBlockField>();
    EXPECT_EQ(SceneLink<BreakBlockBuilderLink>(), field);
    {
        // The newest engine is the current one. Its lookup must not reach the first engine's
        // field, and when it ends the first engine answers again.
        eng::Engine second;  // current while it lives
        EXPECT_EQ(SceneLink<BreakBlockBuilderLink>(), nullptr);
        auto* theirs = second.CreateGameObject("field")->AddComponent<FakeBlockField>();
        EXPECT_EQ(SceneLink<BreakBlockBuilderLink>(), theirs);
    }
    EXPECT_EQ(SceneLink<BreakBlockBuilderLink>(), field);
}
