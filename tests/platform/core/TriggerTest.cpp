/*
 * Builds small scenes of spheres and boxes, steps the engine and checks which trigger contacts are
 * reported, to which components and in what order. Logging components write what they hear into
 * one shared journal, and a test empties it after a step to compare the lines with those it
 * expects. Where messages are not enough, the tests ask the engine's trigger world directly
 * whether two volumes touch, or how many volumes and contacts it holds. A change to a scene counts
 * from the next step, so the order is change, step, then check. Tests that loop over cases destroy
 * their objects and step once more before the next case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFixture.h"
#include "platform/core/Time.h"
#include "platform/core/TriggerWorld.h"

namespace eng {
namespace {

using test::SceneFixture;
using Journal = std::vector<std::string>;

// Writes "<name> enter <other's tag>" / "<name> exit <other's tag>".
class ContactLog : public Component {
public:
    // The journal is borrowed, so it must outlive the component. Several logs write into the same
    // one, which makes the order of calls between different objects visible.
    ContactLog(Journal* journalRef, std::string logName)
        : journal(journalRef), name(std::move(logName)) {}
    void OnTriggerEnter(Collider& other) override {
        // Written before the handler runs, so the line is there even when the handler destroys the
        // other object or switches it off.
        journal->push_back(name + " enter " + other.GetTag());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        journal->push_back(name + " exit " + other.GetTag());
    }
    // Optional reaction to an enter, used to change the scene from inside the pass. It may stay
    // empty: the check before the call matters because calling an empty std::function throws.
    std::function<void(Collider&)> onEnter;

private:
    Journal* journal;
    std::string name;
};

// The journal and the engine come from the base fixture. The helpers use one string as both object
// name and tag, and the tag is what the logs print about the other side.
class Triggers : public SceneFixture {
protected:
    GameObject* Sphere(const std::string& tag, const Vector3& at, float radius, bool dynamic) {
        GameObject* go = engine.CreateGameObject(tag);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        if (dynamic) go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    // The size is in full edge lengths: {1, 1, 1} at the origin has its faces at -0.5 and 0.5. The
    // distances in the tests rest on this.
    GameObject* Box(const std::string& tag, const Vector3& at, const Vector3& size,
                    bool dynamic = false) {
        GameObject* go = engine.CreateGameObject(tag);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        if (dynamic) go->AddComponent<Rigidbody>();
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    // Returns the component so that a test can disable it or give it a handler. An object may
    // carry several logs; their names tell them apart in the journal.
    ContactLog* Log(GameObject* go, const std::string& name) {
        return go->AddComponent<ContactLog>(&journal, name);
    }
    // Swapping leaves the journal empty, so an expectation covers just what was heard since the
    // last call. An unread line would turn up in the next comparison.
    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }
    // Asks for the state of the pair rather than for messages. Both objects must hold a collider
    // themselves, since the results of the lookups are dereferenced unchecked.
    bool Touching(GameObject* a, GameObject* b) {
        return engine.Triggers().AreTouching(*a->GetComponent<Collider>(),
                                             *b->GetComponent<Collider>());
    }
};

TEST_F(Triggers, EnterAndExitReachEveryComponentOfBothSidesOnce) {
    GameObject* ball = Sphere("Player Ball", {0, 0, -5}, 0.5f, true);
    GameObject* orb = Box("Orb blue", {0, 0, 0}, {1, 1, 1});
    Log(ball, "ball");
    Log(orb, "orb");
    // A disabled component still hears of contacts.
    Log(orb, "orb-off")->SetEnabled(false);
    Step();
    EXPECT_TRUE(Take().empty());

    // The ball's front is now at -0.9 + 0.5 = -0.4, which is 0.1 past the box face at -0.5. The
    // moving side is expected to hear first, then the orb's components in the order they were
    // added.
    ball->transform()->SetPosition({0, 0, -0.9f});
    Step();
    EXPECT_EQ(Take(), (Journal{"ball enter Orb blue", "orb enter Player Ball",
                               "orb-off enter Player Ball"}));
    ball->transform()->SetPosition({0, 0, 0.2f});
    Step(3);  // staying inside says nothing more
    EXPECT_TRUE(Take().empty());

    // The ball's back is at 1.5 - 0.5 = 1.0, clear of the far face at 0.5.
    ball->transform()->SetPosition({0, 0, 1.5f});
    Step();
    EXPECT_EQ(Take(),
              (Journal{"ball exit Orb blue", "orb exit Player Ball", "orb-off exit Player Ball"}));
}

// The volume sits on the child and the Rigidbody on its parent, and both objects are told of the
// one contact: first the volume's own object, then the Rigidbody's.
TEST_F(Triggers, ComponentsOnTheRigidbodyObjectHearContactsOfItsChildVolumes) {
    GameObject* rig = engine.CreateGameObject("rig");
    rig->AddComponent<Rigidbody>();
    Log(rig, "rig");
    GameObject* model = engine.CreateGameObject("model", rig->transform());
    model->SetTag("Ball");
    model->AddComponent<SphereCollider>();
    Log(model, "model");
    Box("Gate", {0, 0, 0}, {1, 1, 1});
    Step();
    EXPECT_EQ(Take(), (Journal{"model enter Gate", "rig enter Gate"}));
}

TEST_F(Triggers, SwitchingOffEndsContactsSilentlyAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        std::function<void(GameObject* ball, GameObject* orb, bool on)> toggle;
    };
    // Four ways to take one side out of the world and bring it back. The parent case relies on the
    // orb being placed under the holder below.
    const Case cases[] = {
        {"ball object", [](GameObject* ball, GameObject*, bool on) { ball->SetActive(on); }},
        {"orb object", [](GameObject*, GameObject* orb, bool on) { orb->SetActive(on); }},
        {"orb parent", [](GameObject*, GameObject* orb,
                          bool on) { orb->transform()->GetParent()->gameObject()->SetActive(on); }},
        {"ball collider component",
         [](GameObject* ball, GameObject*, bool on) {
             ball->GetComponent<Collider>()->SetEnabled(on);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = engine.CreateGameObject("holder");
        GameObject* ball = Sphere("Player Ball", {0, 0, 0}, 0.5f, true);
        GameObject* orb = Box("Orb blue", {0, 0, 0.5f}, {1, 1, 1});
        orb->transform()->SetParent(holder->transform());
        Log(ball, "ball");
        Log(orb, "orb");
        Step();
        // Without a first contact the silence checked next would prove nothing, so the test stops
        // here if the two enters are missing.
        ASSERT_EQ(Take().size(), 2u);

        c.toggle(ball, orb, false);
        // Two steps, so that an exit reported one step late would be caught as well.
        Step(2);
        EXPECT_TRUE(Take().empty());
        EXPECT_FALSE(Touching(ball, orb));

        c.toggle(ball, orb, true);
        Step();
        EXPECT_EQ(Take(), (Journal{"ball enter Orb blue", "orb enter Player Ball"}));

        // The orb goes with its holder. The step and the discarded journal that follow keep this
        // case's objects and lines out of the next one.
        engine.Destroy(holder);
        engine.Destroy(ball);
        Step();
        Take();
    }
}

TEST_F(Triggers, DestroyedVolumesLeaveWithoutExitAndHearNothingMore) {
    GameObject* ball = Sphere("Player Ball", {0, 0, -3}, 0.5f, true);
    GameObject* orb = Box("Orb blue", {0, 0, 0}, {1, 1, 1});
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1});
    // Runs inside the pass, while the contact is still being reported: the ball has been told of
    // the orb, the orb not yet of the ball.
    Log(ball, "ball")->onEnter = [this](Collider& other) {
        // Collecting an orb destroys it at once, inside the contact.
        if (other.CompareTag("Orb blue")) engine.Destroy(other.gameObject());
    };
    Log(orb, "orb");
    Log(gate, "gate");
    Step();
    ball->transform()->SetPosition({0, 0, 0});
    Step();
    // The orb, destroyed by the ball's handler, hears nothing; the gate contact goes on as usual.
    EXPECT_EQ(Take(),
              (Journal{"ball enter Orb blue", "ball enter Gate", "gate enter Player Ball"}));

    Step();
    EXPECT_TRUE(Take().empty());
    // Destroyed while the ball is still inside it, so this contact ends by removal and not by
    // moving apart. The ball must hear no exit, and only its own volume may be left in the counts.
    engine.Destroy(gate);
    Step(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine.Triggers().ContactCount(), 0u);
    EXPECT_EQ(engine.Triggers().VolumeCount(), 1u);
}

TEST_F(Triggers, HandlersMaySwitchVolumesOffOrOnDuringThePass) {
    GameObject* ball = Sphere("Player Ball", {0, 0, -3}, 0.5f, true);
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1});
    GameObject* pad = Box("Pad", {0, 0, 0}, {1, 1, 1});
    pad->SetActive(false);
    // Gate and pad fill the same space, so this swaps one for the other under the ball in the
    // middle of a pass.
    Log(ball, "ball")->onEnter = [gate, pad](Collider& other) {
        if (other.CompareTag("Gate")) {
            gate->SetActive(false);
            pad->SetActive(true);
        }
    };
    Log(gate, "gate");
    Log(pad, "pad");
    Step();
    ball->transform()->SetPosition({0, 0, 0});
    Step();
    // The gate left the world inside the contact: its side is not told, and no exit follows.
    EXPECT_EQ(Take(), (Journal{"ball enter Gate"}));
    Step();
    // The pad came on during the pass and is met on the next one.
    EXPECT_EQ(Take(), (Journal{"ball enter Pad", "pad enter Player Ball"}));
    // Only the pad can report an exit here: the gate's contact already ended, silently, when it
    // was switched off.
    ball->transform()->SetPosition({0, 0, 5});
    Step();
    EXPECT_EQ(Take(), (Journal{"ball exit Pad", "pad exit Player Ball"}));
}

TEST_F(Triggers, ContactsNeedADynamicSideAndATrigger) {
    struct Case {
        const char* name;
        bool dynamicA, dynamicB, triggerA, triggerB;
        bool touch;
    };
    const Case cases[] = {
        {"static and static", false, false, true, true, false},
        {"dynamic and static", true, false, true, true, true},
        {"static and dynamic", false, true, true, true, true},
        {"dynamic and dynamic", true, true, true, true, true},
        {"one side solid", true, false, false, true, true},
        {"both sides solid", true, true, false, false, false},
    };
    // The centres are 0.5 apart and the radii add up to 2, so the shapes overlap in every case and
    // the flags alone decide the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Sphere("A", {0, 0, 0}, 1, c.dynamicA);
        GameObject* b = Sphere("B", {0.5f, 0, 0}, 1, c.dynamicB);
        a->GetComponent<Collider>()->isTrigger = c.triggerA;
        b->GetComponent<Collider>()->isTrigger = c.triggerB;
        Step();
        EXPECT_EQ(Touching(a, b), c.touch);
        engine.Destroy(a);
        engine.Destroy(b);
        Step();
    }
}

TEST_F(Triggers, VolumesUnderOneRigidbodyNeverTouchEachOther) {
    GameObject* rig = engine.CreateGameObject("rig");
    rig->AddComponent<Rigidbody>();
    rig->AddComponent<SphereCollider>();
    GameObject* enemyTrigger = engine.CreateGameObject("Trigger Enemy", rig->transform());
    // Reaches from -2 to 2 around the rig, so it covers the rig's own sphere. Sharing a Rigidbody
    // is all that keeps the two from touching.
    enemyTrigger->AddComponent<BoxCollider>()->SetSize({4, 4, 4});
    GameObject* other = Sphere("Enemy", {0, 0, 1}, 0.5f, true);
    Step();
    EXPECT_FALSE(engine.Triggers().AreTouching(*rig->GetComponent<Collider>(),
                                               *enemyTrigger->GetComponent<Collider>()));
    EXPECT_TRUE(Touching(enemyTrigger, other));
    EXPECT_TRUE(Touching(rig, other));
}

TEST_F(Triggers, RigidbodyComingOrGoingChangesWhichSideMoves) {
    GameObject* a = Sphere("A", {0, 0, 0}, 1, false);
    GameObject* b = Sphere("B", {0, 0, 0.5f}, 1, false);
    Log(a, "a");
    Step();
    EXPECT_TRUE(Take().empty());

    // Neither volume moves in this test; what changes is whether a Rigidbody stands behind one of
    // them. The overlap was there before, yet it counts as an enter from this step on.
    Rigidbody* body = a->AddComponent<Rigidbody>();
    Step();
    EXPECT_EQ(Take(), (Journal{"a enter B"}));
    EXPECT_EQ(engine.Triggers().DynamicCount(), 1u);

    body->SetEnabled(false);  // two static volumes: the contact ends like any other
    Step();
    EXPECT_EQ(Take(), (Journal{"a exit B"}));

    // A static volume moved under a moving parent becomes dynamic too.
    GameObject* carrier = engine.CreateGameObject("carrier");
    carrier->AddComponent<Rigidbody>();
    // A's own Rigidbody is still disabled, so the carrier's is the one that makes this contact
    // possible.
    b->transform()->SetParent(carrier->transform());
    Step();
    EXPECT_EQ(Take(), (Journal{"a enter B"}));
}

// The side a moving volume is on is looked up again only after some change of parent; one made
// while time stands still must still count once the passes resume.
TEST_F(Triggers, ChangeOfParentDuringAPauseStillChangesWhichSideMoves) {
    GameObject* carrier = engine.CreateGameObject("carrier");
    carrier->AddComponent<Rigidbody>();
    GameObject* a = Sphere("A", {0, 0, -5}, 0.5f, false);
    a->transform()->SetParent(carrier->transform());
    GameObject* b = Sphere("B", {0, 0, 0}, 0.5f, false);
    Log(a, "a");
    Step();
    EXPECT_EQ(engine.Triggers().DynamicCount(), 1u);

    Time::SetTimeScale(0);
    Step();
    a->transform()->SetParent(nullptr);  // now a static volume: it can never touch B
    Step();
    Time::SetTimeScale(1);
    Step();
    // A goes to z -0.5, -0.25 and 0, while the two radii add up to 1, so it overlaps B at all
    // three stops. If A were still treated as moving, an enter would be logged.
    for (int i = 0; i < 3; ++i) {
        a->transform()->SetPosition({0, 0, -0.5f + 0.25f * static_cast<float>(i)});
        Step();
    }
    EXPECT_EQ(engine.Triggers().DynamicCount(), 0u);
    EXPECT_FALSE(Touching(a, b));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Triggers, NoContactsWhileTimeStandsStill) {
    GameObject* ball = Sphere("Player Ball", {0, 0, -3}, 0.5f, true);
    Box("Gate", {0, 0, 0}, {1, 1, 1});
    Log(ball, "ball");
    Step();
    Time::SetTimeScale(0);
    Step();  // the new scale counts from this frame
    ball->transform()->SetPosition({0, 0, 0});
    Step(3);
    EXPECT_TRUE(Take().empty());
    // Out of the gate before the scale returns to 1, so no pass with time running sees the
    // overlap.
    ball->transform()->SetPosition({0, 0, 3});
    Step();
    Time::SetTimeScale(1);
    Step(2);
    EXPECT_TRUE(Take().empty());  // in and out again during the pause: nothing to report

    ball->transform()->SetPosition({0, 0, 0});
    Time::SetTimeScale(0);
    Step();
    Step();
    Time::SetTimeScale(1);
    Step();
    EXPECT_EQ(Take(), (Journal{"ball enter Gate"}));  // reported once time runs again
}

TEST_F(Triggers, ShapesFollowPositionRotationAndScale) {
    struct Case {
        const char* name;
        // Takes the pointers by reference because the case creates the objects itself. It must set
        // both, as they are dereferenced right after the step.
        std::function<void(GameObject*&, GameObject*&)> build;
        bool touch;
    };
    const Quaternion turn45 = EulerToQuaternion({0, 45, 0});
    const Case cases[] = {
        {"spheres apart",
         [this](GameObject*& a, GameObject*& b) {
             a = Sphere("a", {0, 0, 0}, 0.5f, true);
             b = Sphere("b", {1.01f, 0, 0}, 0.5f, false);
         },
         false},
        {"spheres just touching",
         [this](GameObject*& a, GameObject*& b) {
             // The radii add up to 1.0: a distance of 0.99 touches, while the 1.01 of the case
             // before does not.
             a = Sphere("a", {0, 0, 0}, 0.5f, true);
             b = Sphere("b", {0.99f, 0, 0}, 0.5f, false);
         },
         true},
        {"sphere off a box corner",
         [this](GameObject*& a, GameObject*& b) {
             // The nearest corner is 0.4 away on each axis, a distance of about 0.69, which is
             // more than the radius of 0.5. Comparing axis by axis would wrongly give a contact,
             // since 0.4 is less than 0.5.
             a = Sphere("a", {0.9f, 0.9f, 0.9f}, 0.5f, true);
             b = Box("b", {0, 0, 0}, {1, 1, 1});
         },
         false},
        {"sphere on a box face",
         [this](GameObject*& a, GameObject*& b) {
             // The face is at 0.5, so the centre is 0.45 away from it, within the radius of 0.5.
             a = Sphere("a", {0.95f, 0.2f, 0}, 0.5f, true);
             b = Box("b", {0, 0, 0}, {1, 1, 1});
         },
         true},
        {"sphere beside a turned box",
         [this, turn45](GameObject*& a, GameObject*& b) {
             // Inside the turned box's bounds but off its rotated face.
             a = Sphere("a", {1.0f, 0, 1.0f}, 0.2f, true);
             // Turned by 45 degrees, the box has a face 1.0 from its centre in the sphere's
             // direction. The sphere's centre is 1.41 out, which leaves 0.41 against a radius of
             // 0.2.
             b = Box("b", {0, 0, 0}, {2, 2, 2});
             b->transform()->SetRotation(turn45);
         },
         false},
        {"sphere at a turned box's tip",
         [this, turn45](GameObject*& a, GameObject*& b) {
             a = Sphere("a", {1.5f, 0, 0}, 0.2f, true);
             // The turned box's edge reaches 1.41 along x, so the sphere's centre at 1.5 is about
             // 0.09 from it, within the radius of 0.2.
             b = Box("b", {0, 0, 0}, {2, 2, 2});
             b->transform()->SetRotation(turn45);
         },
         true},
        {"boxes edge to edge, turned",
         [this, turn45](GameObject*& a, GameObject*& b) {
             // Bounds overlap, only an edge-axis separates them.
             a = Box("a", {0, 0, 0}, {1, 1, 1}, true);
             a->transform()->SetRotation(turn45);
             // On x the half widths add up to 0.71 + 0.71 = 1.41, more than 1.3, so the bounds
             // overlap. Along the diagonal the centres are 1.84 apart and the boxes fill just 0.5
             // + 0.5 of that.
             b = Box("b", {1.3f, 0, 1.3f}, {1, 1, 1});
             b->transform()->SetRotation(turn45);
         },
         false},
        {"boxes crossing, turned",
         [this, turn45](GameObject*& a, GameObject*& b) {
             a = Box("a", {0, 0, 0}, {1, 1, 1}, true);
             a->transform()->SetRotation(turn45);
             // The turned box reaches 0.707 along x and this one starts at 1.2 - 0.5 = 0.7, an
             // overlap of less than 0.01. Unturned, the first box would end at 0.5 and miss.
             b = Box("b", {1.2f, 0, 0}, {1, 1, 1});
         },
         true},
        {"sphere radius grows with the largest scale",
         [this](GameObject*& a, GameObject*& b) {
             GameObject* parent = engine.CreateGameObject("parent");
             // The largest factor, 3, applies in all directions: the radius becomes 1.5, and 1.5 +
             // 0.5 = 2.0 covers the 1.9 along x, although the scale on x is 1.
             parent->transform()->SetLocalScale({1, 3, 1});
             a = Sphere("a", {0, 0, 0}, 0.5f, true);
             a->transform()->SetParent(parent->transform(), false);
             b = Sphere("b", {1.9f, 0, 0}, 0.5f, false);
         },
         true},
        {"box scaled by its parent",
         [this](GameObject*& a, GameObject*& b) {
             GameObject* parent = engine.CreateGameObject("parent");
             // The half width on x becomes 0.5 * 4 = 2, and the sphere's near side is at 2.3 - 0.5
             // = 1.8. Unscaled, the box would end at 0.5.
             parent->transform()->SetLocalScale({4, 1, 1});
             b = Box("b", {0, 0, 0}, {1, 1, 1});
             b->transform()->SetParent(parent->transform(), false);
             a = Sphere("a", {2.3f, 0, 0}, 0.5f, true);
         },
         true},
        {"centre offset in local space",
         [this](GameObject*& a, GameObject*& b) {
             a = Sphere("a", {0, 0, 0}, 0.5f, true);
             // Moves the volume to z 5 while the object stays at the origin. The centres are then
             // 0.5 apart; measured between the objects it would be 5.5.
             a->GetComponent<Collider>()->SetCenter({0, 0, 5});
             b = Sphere("b", {0, 0, 5.5f}, 0.5f, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject *a = nullptr, *b = nullptr;
        c.build(a, b);
        Step();
        EXPECT_EQ(Touching(a, b), c.touch);
        // Destroys from the root so that the scaled parents some cases create go too, and nothing
        // is left over for the next case.
        engine.Destroy(a->transform()->Root()->gameObject());
        engine.Destroy(b->transform()->Root()->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace eng
