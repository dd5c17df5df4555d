#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneFixture.h"

namespace eng {
namespace {

using test::SceneFixture;

// A small class tree: the frame loop decides per class which hooks to run, and the lookups by
// type remember per concrete class, so inherited overrides and base-type lookups are the cases
// that could go wrong.
class Mover : public Component {
public:
    explicit Mover(std::vector<std::string>* journalRef) : journal(journalRef) {}
    void Update() override { journal->push_back("Mover:Update"); }

protected:
    std::vector<std::string>* journal;
};

// Inherits its Update and adds nothing of its own for the frame.
class QuietMover : public Mover {
public:
    using Mover::Mover;
};

class LateOnly : public Component {
public:
    explicit LateOnly(std::vector<std::string>* journalRef) : journal(journalRef) {}
    void LateUpdate() override { journal->push_back("LateOnly:LateUpdate"); }

private:
    std::vector<std::string>* journal;
};

class Still : public Component {};

class Marker {
public:
    virtual ~Marker() = default;
};
class MarkedStill : public Component, public Marker {};

class FrameHooks : public SceneFixture {};

TEST_F(FrameHooks, InheritedAndOwnOverridesRunAndEmptyHooksAreSkippedInCreationOrder) {
    GameObject* go = engine.CreateGameObject("go");
    go->AddComponent<Still>();
    go->AddComponent<QuietMover>(&journal);
    go->AddComponent<LateOnly>(&journal);
    go->AddComponent<Mover>(&journal);
    Step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Mover:Update", "Mover:Update", "LateOnly:LateUpdate"}));
}

TEST_F(FrameHooks, ComponentsLeftAfterADestroyKeepTheirHooks) {
    // The sweep after a destroy compacts the list: the hooks must move with their components.
    GameObject* doomed = engine.CreateGameObject("doomed");
    doomed->AddComponent<Mover>(&journal);
    GameObject* kept = engine.CreateGameObject("kept");
    kept->AddComponent<Still>();
    kept->AddComponent<LateOnly>(&journal);
    Step();
    journal.clear();
    Destroy(doomed);
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"LateOnly:LateUpdate", "LateOnly:LateUpdate"}));
}

// Sleeps through its frame hooks but not through anything else.
class Sleeper : public Component {
public:
    explicit Sleeper(std::vector<std::string>* journalRef) : journal(journalRef) {}
    void Update() override { journal->push_back("Sleeper:Update"); }
    void LateUpdate() override { journal->push_back("Sleeper:LateUpdate"); }
    void OnDisable() override { journal->push_back("Sleeper:OnDisable"); }

private:
    std::vector<std::string>* journal;
};

TEST_F(FrameHooks, ADormantComponentMissesOnlyItsFrameHooksAndKeepsTheStateThroughASweep) {
    GameObject* doomed = engine.CreateGameObject("doomed");
    doomed->AddComponent<Mover>(&journal);
    GameObject* go = engine.CreateGameObject("go");
    auto* sleeper = go->AddComponent<Sleeper>(&journal);
    go->AddComponent<Still>();
    int steps = 0;
    sleeper->StartRoutine(
        RoutineBuilder().Do([&steps] { ++steps; }).WaitFrame().Do([&steps] { ++steps; }));
    EXPECT_FALSE(go->AddComponent<Still>()->HasFrameHooks());
    EXPECT_TRUE(sleeper->HasFrameHooks());

    Step();
    journal.clear();
    sleeper->SetDormant(true);
    Destroy(doomed);  // the sweep that follows moves the sleeper down the list
    Step(2);
    EXPECT_TRUE(sleeper->IsDormant());
    EXPECT_TRUE(sleeper->IsActiveAndEnabled());
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(journal.empty());

    journal.clear();
    sleeper->SetDormant(false);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Sleeper:Update", "Sleeper:LateUpdate"}));

    // Put to sleep while its template copy is being built, before its first frame.
    sleeper->SetDormant(true);
    journal.clear();
    Prefab sleepyTemplate("sleepy", [this](GameObject& root) {
        root.AddComponent<Sleeper>(&journal)->SetDormant(true);
    });
    GameObject* copy = sleepyTemplate.Instantiate();
    Step();
    EXPECT_TRUE(copy->GetComponent<Sleeper>()->IsDormant());
    EXPECT_TRUE(journal.empty());
}

// Only poses what is drawn.
class Spinner : public Mover {
public:
    static constexpr bool kPresentationOnly = true;
    using Mover::Mover;
    void LateUpdate() override { journal->push_back("Spinner:LateUpdate"); }
};

TEST_F(FrameHooks, PausedPresentationSkipsOnlyClassesThatOnlyPose) {
    GameObject* go = engine.CreateGameObject("go");
    go->AddComponent<Spinner>(&journal);
    go->AddComponent<Mover>(&journal);
    engine.SetPresentationPaused(true);
    go->AddComponent<Spinner>(&journal);  // made while paused
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Mover:Update"}));
    journal.clear();
    engine.SetPresentationPaused(false);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Mover:Update", "Mover:Update", "Mover:Update",
                                                 "Spinner:LateUpdate", "Spinner:LateUpdate"}));
}

TEST(ComponentLookup, RemembersMissesPerConcreteClassWithoutLosingHits) {
    Engine engine;
    std::vector<std::string> journal;
    GameObject* a = engine.CreateGameObject("a");
    a->AddComponent<Still>();
    QuietMover* quiet = a->AddComponent<QuietMover>(&journal);
    GameObject* b = engine.CreateGameObject("b");
    Mover* mover = b->AddComponent<Mover>(&journal);
    MarkedStill* marked = b->AddComponent<MarkedStill>();

    // Asked twice each, so the second answer comes from what the first remembered.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Mover>(), quiet);  // a base type finds the derived class
        EXPECT_EQ(b->GetComponent<QuietMover>(), nullptr);
        EXPECT_EQ(b->GetComponent<Mover>(), mover);
        EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(b->GetComponent<Marker>(), static_cast<Marker*>(marked));  // a side base
        EXPECT_EQ(b->GetComponents<Component>().size(), 2u);
        EXPECT_EQ(a->GetComponents<Mover>().size(), 1u);
    }
}

// A part of the scene other parts call every frame, reached through the engine's cached lookup.
class Served : public Component, public Marker {};

class CachedLookup : public SceneFixture {
protected:
    Marker* Ask() { return engine.FindCachedOfType<Marker>(); }
};

TEST_F(CachedLookup, LetsGoOfAServerAsSoonAsItIsBeingDestroyedAndFindsTheNextOne) {
    enum class Doom { Object, Component, Parent };
    for (Doom doom : {Doom::Object, Doom::Component, Doom::Parent}) {
        SCOPED_TRACE(static_cast<int>(doom));
        GameObject* parent = engine.CreateGameObject("parent");
        GameObject* holder = engine.CreateGameObject("holder", parent->transform());
        holder->SetActive(false);  // an inactive server serves all the same
        auto* first = holder->AddComponent<Served>();
        ASSERT_EQ(Ask(), static_cast<Marker*>(first));
        ASSERT_EQ(Ask(), static_cast<Marker*>(first));  // the remembered answer
        switch (doom) {
            case Doom::Object:
                engine.Destroy(holder);
                break;
            case Doom::Component:
                engine.Destroy(first);
                break;
            case Doom::Parent:
                engine.Destroy(parent);
                break;
        }
        EXPECT_EQ(Ask(), nullptr);  // before the frame frees it: it no longer serves
        Step();
        EXPECT_EQ(Ask(), nullptr);
        auto* next = engine.CreateGameObject("next")->AddComponent<Served>();
        EXPECT_EQ(Ask(), static_cast<Marker*>(next));
        engine.Destroy(next->gameObject());
        if (doom != Doom::Parent) engine.Destroy(parent);  // a destroyed parent is already freed
        Step();
    }
}

TEST_F(CachedLookup, AfterAMissSeesAServerAddedToAnObjectThatWasAlreadyThere) {
    GameObject* existing = engine.CreateGameObject("existing");
    existing->AddComponent<Still>();
    EXPECT_EQ(Ask(), nullptr);
    engine.CreateGameObject("unrelated")->AddComponent<Still>();
    EXPECT_EQ(Ask(), nullptr);
    auto* late = existing->AddComponent<Served>();
    EXPECT_EQ(Ask(), static_cast<Marker*>(late));
    // Other types have answers of their own.
    EXPECT_EQ(engine.FindCachedOfType<Mover>(), nullptr);
    EXPECT_EQ(engine.FindCachedOfType<Still>(), existing->GetComponent<Still>());
}

TEST(CachedLookupEngines, EachEngineAnswersWithItsOwnObjectsOnly) {
    Engine first;
    auto* own = first.CreateGameObject("first's")->AddComponent<Served>();
    ASSERT_EQ(first.FindCachedOfType<Marker>(), static_cast<Marker*>(own));
    {
        Engine second;
        EXPECT_EQ(second.FindCachedOfType<Marker>(), nullptr);
        auto* theirs = second.CreateGameObject("second's")->AddComponent<Served>();
        EXPECT_EQ(second.FindCachedOfType<Marker>(), static_cast<Marker*>(theirs));
        EXPECT_EQ(first.FindCachedOfType<Marker>(), static_cast<Marker*>(own));
    }
    EXPECT_EQ(first.FindCachedOfType<Marker>(), static_cast<Marker*>(own));
}

}  // namespace
}  // namespace eng
