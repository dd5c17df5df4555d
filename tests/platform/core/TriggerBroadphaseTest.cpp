#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/TriggerWorld.h"

namespace eng {
namespace {

// The grid must find exactly the pairs a test of every pair finds, while statics are added
// (the grid is rebuilt as it grows), moved (themselves or through a moving parent), resized,
// switched off and on, and some are too big for the grid's cells; the movers line up on one x
// for a stretch, as balls on a straight road do, and stand still now and then.
TEST(TriggerBroadphase, FindsTheSamePairsAsTestingEveryPair) {
    Engine engine;
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> coord(-40.0f, 40.0f);
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::uniform_real_distribution<float> small(0.2f, 2.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    struct Item {
        GameObject* go;
        SphereCollider* collider;
        bool dynamic;
    };
    std::vector<Item> items;
    auto add = [&](bool dynamic) {
        GameObject* go = engine.CreateGameObject(dynamic ? "mover" : "item");
        go->transform()->SetPosition({coord(rng), height(rng), coord(rng)});
        if (dynamic) go->AddComponent<Rigidbody>();
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(unit(rng) < 0.03f ? 30.0f : small(rng));
        items.push_back({go, c, dynamic});
    };
    for (int i = 0; i < 12; ++i) add(true);
    items.back().collider->SetRadius(
        12.0f);  // a wide reach around a mover, wider than the statics' layer
    for (int i = 0; i < 40; ++i) add(false);
    // Still volumes carried by a parent that moves now and then.
    std::vector<GameObject*> holders;
    for (int h = 0; h < 4; ++h) {
        GameObject* holder = engine.CreateGameObject("holder");
        holders.push_back(holder);
        for (int i = 0; i < 3; ++i) {
            add(false);
            items.back().go->transform()->SetParent(holder->transform(), false);
        }
    }

    int contactsSeen = 0;
    for (int frame = 0; frame < 120; ++frame) {
        for (int i = 0; i < 5 && frame < 80; ++i) add(false);
        for (GameObject* holder : holders)
            if (unit(rng) < 0.08f)
                holder->transform()->SetPositionAndRotation(
                    {coord(rng), height(rng), coord(rng)},
                    EulerToQuaternion({0, unit(rng) * 360.0f, 0}));
        const bool lineUp = frame >= 40 && frame < 60;
        for (Item& it : items) {
            if (it.dynamic) {
                // Mostly short steps, now and then a jump across the map; half of them stand still
                // in a frame, so contacts kept from an earlier pass are checked too.
                if (unit(rng) < 0.5f) continue;
                Vector3 p = it.go->transform()->GetPosition();
                if (unit(rng) < 0.1f)
                    p = {coord(rng), height(rng), coord(rng)};
                else
                    p += Vector3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 3.0f;
                if (lineUp) p.x = 1.5f;
                it.go->transform()->SetPosition(p);
            } else if (unit(rng) < 0.02f) {
                it.go->transform()->SetPosition({coord(rng), height(rng), coord(rng)});
            } else if (unit(rng) < 0.01f) {
                it.collider->SetRadius(small(rng));
            } else if (unit(rng) < 0.02f) {
                it.go->SetActive(!it.go->IsActiveSelf());
            }
        }
        engine.Tick(1.0f / 60.0f);

        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                bool expected = false;
                if ((a.dynamic || b.dynamic) && a.go->IsActiveSelf() && b.go->IsActiveSelf()) {
                    const Vector3 d =
                        a.go->transform()->GetPosition() - b.go->transform()->GetPosition();
                    const float r = a.collider->GetRadius() + b.collider->GetRadius();
                    expected = glm::dot(d, d) <= r * r;
                }
                const bool found = engine.Triggers().AreTouching(*a.collider, *b.collider);
                if (found != expected) {
                    ADD_FAILURE() << "frame " << frame << " pair " << i << "," << j << " expected "
                                  << expected;
                    return;
                }
                contactsSeen += found;
            }
        }
    }
    EXPECT_GT(contactsSeen, 500);                      // the scene really has contacts to find
    EXPECT_GT(engine.Triggers().StaticCount(), 150u);  // the grid was rebuilt as it grew
}

// A wide reach rolling down a road of items keeps the items of the cells around it between
// passes: it must still find exactly the touching ones while items next to it are taken (between
// passes, as a handler takes a collected one), put down, carried in from afar and nudged, with
// quiet stretches between so the kept list is really used.
TEST(TriggerBroadphase, AWideReachFindsTheSameItemsAsTestingEveryOneWhileItemsChangeAroundIt) {
    Engine engine;
    std::mt19937 rng(20261226);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto lane = [&] { return unit(rng) * 8.0f - 4.0f; };

    struct Item {
        GameObject* go;
        SphereCollider* collider;
    };
    std::vector<Item> items;
    auto put = [&](Vector3 at) {
        GameObject* go = engine.CreateGameObject("item");
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(0.3f + unit(rng) * 0.3f);
        items.push_back({go, c});
    };
    for (int i = 0; i < 400; ++i) put({lane(), 0.5f, unit(rng) * 400.0f});

    GameObject* mover = engine.CreateGameObject("reach");
    mover->AddComponent<Rigidbody>();
    auto* reach = mover->AddComponent<SphereCollider>();
    reach->SetRadius(12.0f);

    int touching = 0, changes = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        const Vector3 at(1.5f * std::sin(0.02f * float(frame)), 0.5f, 20.0f + 0.3f * float(frame));
        mover->transform()->SetPosition(at);
        engine.Tick(1.0f / 60.0f);

        for (const Item& it : items) {
            const Vector3 d = it.go->transform()->GetPosition() - at;
            const float gap = glm::length(d) - reach->GetRadius() - it.collider->GetRadius();
            if (std::abs(gap) < 1e-3f) continue;
            const bool found = engine.Triggers().AreTouching(*reach, *it.collider);
            if (found != (gap < 0)) {
                ADD_FAILURE() << "frame " << frame << " item at z "
                              << it.go->transform()->GetPosition().z << " expected " << (gap < 0);
                return;
            }
            touching += found;
        }

        // Now and then something changes near the reach, between passes; most frames are quiet.
        if (unit(rng) > 0.15f) continue;
        ++changes;
        auto near = [&] { return Vector3(lane(), 0.5f, at.z + unit(rng) * 36.0f - 18.0f); };
        const float roll = unit(rng);
        if (roll < 0.3f) {
            // Taken: the nearest item ahead of the reach.
            auto it =
                std::min_element(items.begin(), items.end(), [&](const Item& a, const Item& b) {
                    return std::abs(a.go->transform()->GetPosition().z - at.z - 6.0f) <
                           std::abs(b.go->transform()->GetPosition().z - at.z - 6.0f);
                });
            Destroy(it->go);
            items.erase(it);
        } else if (roll < 0.55f) {
            put(near());
        } else if (roll < 0.8f) {
            // Carried in from far down the road.
            Item& far = items[size_t(unit(rng) * float(items.size() - 1))];
            far.go->transform()->SetPosition(near());
        } else {
            for (Item& it : items)
                if (std::abs(it.go->transform()->GetPosition().z - at.z) < 14.0f) {
                    it.go->transform()->SetPosition(it.go->transform()->GetPosition() +
                                                    Vector3(0.0f, 0.0f, 0.7f));
                    break;
                }
        }
    }
    EXPECT_GT(touching, 3000);  // the reach really had items to find
    EXPECT_GT(changes, 100);
}

// Signed gap between two world shapes, worked out here from the transforms on their own terms
// (spheres: centre and radius; boxes: centre, turned axes and half extents; boxes against boxes
// by the separating axes): below zero they overlap.
struct WorldShape {
    bool sphere = true;
    Vector3 center{0, 0, 0};
    float radius = 0;
    Vector3 axes[3];
    Vector3 half{0, 0, 0};
};

WorldShape ShapeOf(const Collider& c) {
    const Transform& t = *c.transform();
    WorldShape s;
    s.center = t.TransformPoint(c.GetCenter());
    const Vector3 scale = glm::abs(t.GetLossyScale());
    if (c.GetShape() == Collider::Shape::Sphere) {
        s.radius = static_cast<const SphereCollider&>(c).GetRadius() *
                   std::max(scale.x, std::max(scale.y, scale.z));
    } else {
        s.sphere = false;
        const Quaternion q = t.GetRotation();
        s.axes[0] = q * Vec3::right;
        s.axes[1] = q * Vec3::up;
        s.axes[2] = q * Vec3::forward;
        s.half = glm::abs(static_cast<const BoxCollider&>(c).GetSize()) * 0.5f * scale;
    }
    return s;
}

float BoxGapToPoint(const WorldShape& box, const Vector3& p) {
    Vector3 outside(0, 0, 0);
    const Vector3 d = p - box.center;
    for (int i = 0; i < 3; ++i) {
        const float along = glm::dot(d, box.axes[i]);
        outside[i] = std::max(0.0f, std::abs(along) - box.half[i]);
    }
    return glm::length(outside);
}

float Gap(const WorldShape& a, const WorldShape& b) {
    if (a.sphere && b.sphere) return glm::length(a.center - b.center) - a.radius - b.radius;
    if (a.sphere) return BoxGapToPoint(b, a.center) - a.radius;
    if (b.sphere) return BoxGapToPoint(a, b.center) - b.radius;
    std::vector<Vector3> axes;
    for (int i = 0; i < 3; ++i) {
        axes.push_back(a.axes[i]);
        axes.push_back(b.axes[i]);
        for (int j = 0; j < 3; ++j) {
            const Vector3 cross = glm::cross(a.axes[i], b.axes[j]);
            if (glm::length(cross) > 1e-3f) axes.push_back(glm::normalize(cross));
        }
    }
    float gap = std::numeric_limits<float>::lowest();
    const Vector3 d = b.center - a.center;
    for (const Vector3& axis : axes) {
        float reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += a.half[i] * std::abs(glm::dot(a.axes[i], axis)) +
                     b.half[i] * std::abs(glm::dot(b.axes[i], axis));
        gap = std::max(gap, std::abs(glm::dot(d, axis)) - reach);
    }
    return gap;
}

// The same comparison with everything else a scene does to its volumes: turned and scaled boxes,
// solid volumes beside triggers, Rigidbodies added, switched off and on and taken away (so
// volumes change sides), volumes carried under a moving Rigidbody or moved out from under it,
// objects destroyed and new ones made in their slots.
TEST(TriggerBroadphase, BoxesBodiesAndDestroysFindTheSamePairsAsTestingEveryPair) {
    Engine engine;
    std::mt19937 rng(20251226);
    std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::uniform_real_distribution<float> small(0.2f, 2.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto somewhere = [&] { return Vector3(coord(rng), height(rng), coord(rng)); };
    auto turn = [&] {
        return EulerToQuaternion({unit(rng) * 40.0f - 20.0f, unit(rng) * 360.0f, 0});
    };

    std::vector<GameObject*> objects;  // every object holding a volume, still alive
    auto addVolume = [&](GameObject* go) {
        Collider* c;
        if (unit(rng) < 0.4f) {
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize(
                {small(rng) * 2.0f, small(rng), small(rng) * (unit(rng) < 0.05f ? 20 : 1)});
            c = box;
        } else {
            auto* sphere = go->AddComponent<SphereCollider>();
            sphere->SetRadius(small(rng));
            c = sphere;
        }
        c->isTrigger = unit(rng) < 0.8f;
        if (unit(rng) < 0.2f) c->SetCenter({unit(rng) - 0.5f, 0, unit(rng) - 0.5f});
        objects.push_back(go);
    };
    auto add = [&](bool dynamic) {
        GameObject* go = engine.CreateGameObject(dynamic ? "mover" : "item");
        go->transform()->SetPositionAndRotation(somewhere(), turn());
        if (unit(rng) < 0.2f) go->transform()->SetLocalScale(Vector3(0.5f + unit(rng)));
        if (dynamic) go->AddComponent<Rigidbody>();
        addVolume(go);
        return go;
    };
    // Movers carrying volumes of their own and on children (one Rigidbody for the lot).
    std::vector<GameObject*> carriers;
    for (int i = 0; i < 4; ++i) {
        GameObject* carrier = add(true);
        carriers.push_back(carrier);
        for (int k = 0; k < 2; ++k) {
            GameObject* child = engine.CreateGameObject("carried");
            child->transform()->SetParent(carrier->transform(), false);
            child->transform()->SetLocalPosition({unit(rng) * 2 - 1, 0, unit(rng) * 2 - 1});
            addVolume(child);
        }
    }
    for (int i = 0; i < 8; ++i) add(true);
    for (int i = 0; i < 120; ++i) add(false);

    auto alive = [&](GameObject* go) { return !go->IsDestroying(); };
    int contactsSeen = 0, sideChanges = 0, destroyed = 0;
    std::vector<GameObject*> lostBody;  // Rigidbody destroyed this frame
    auto settling = [&](GameObject* go) {
        for (const Transform* t = go->transform(); t; t = t->GetParent())
            if (std::find(lostBody.begin(), lostBody.end(), t->gameObject()) != lostBody.end())
                return true;
        return false;
    };
    for (int frame = 0; frame < 150; ++frame) {
        lostBody.clear();
        for (GameObject* carrier : carriers)
            if (alive(carrier) && unit(rng) < 0.6f)
                carrier->transform()->SetPositionAndRotation(
                    carrier->transform()->GetPosition() +
                        Vector3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 4.0f,
                    turn());
        for (size_t i = 0; i < objects.size(); ++i) {
            GameObject* go = objects[i];
            Transform* t = go->transform();
            const bool carried = t->GetParent() != nullptr;
            Rigidbody* own = go->GetComponent<Rigidbody>();
            const float roll = unit(rng);
            if (roll < 0.35f && own && !carried) {
                t->SetPosition(unit(rng) < 0.1f
                                   ? somewhere()
                                   : t->GetPosition() +
                                         Vector3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 3.0f);
                if (go->GetComponent<BoxCollider>()) t->SetRotation(turn());
            } else if (roll < 0.37f) {
                t->SetPositionAndRotation(somewhere(), turn());
            } else if (roll < 0.38f && !own) {
                go->AddComponent<Rigidbody>();  // a still item starts to move
                ++sideChanges;
            } else if (roll < 0.39f && own && !carried) {
                own->SetEnabled(!own->IsEnabled());
                ++sideChanges;
            } else if (roll < 0.395f && own && !carried) {
                // Still there for this frame's pass, gone after it: the next pass moves the
                // volume to the still side.
                Destroy(own);
                lostBody.push_back(go);
                ++sideChanges;
            } else if (roll < 0.40f && !own && !carried) {
                // Picked up by a carrier, or put down again.
                GameObject* carrier = carriers[size_t(unit(rng) * float(carriers.size()))];
                if (alive(carrier)) t->SetParent(carrier->transform(), true);
                ++sideChanges;
            } else if (roll < 0.41f && carried) {
                t->SetParent(nullptr, true);
                ++sideChanges;
            } else if (roll < 0.42f) {
                go->SetActive(!go->IsActiveSelf());
            } else if (roll < 0.425f && !carried) {
                Destroy(go);
                ++destroyed;
            } else if (roll < 0.43f) {
                if (auto* sphere = go->GetComponent<SphereCollider>())
                    sphere->SetRadius(small(rng));
                if (auto* box = go->GetComponent<BoxCollider>())
                    box->SetSize({small(rng), small(rng), small(rng)});
            }
        }
        if (frame < 100)
            for (int i = 0; i < 3; ++i) add(unit(rng) < 0.1f);
        // Gone at the end of the frame, children and all: let go of them while they still exist.
        std::erase_if(objects, [&](GameObject* go) {
            for (const Transform* t = go->transform(); t; t = t->GetParent())
                if (t->gameObject()->IsDestroying()) return true;
            return false;
        });
        std::erase_if(carriers, [](GameObject* go) { return go->IsDestroying(); });
        engine.Tick(1.0f / 60.0f);

        for (size_t i = 0; i < objects.size(); ++i) {
            for (size_t j = i + 1; j < objects.size(); ++j) {
                GameObject* a = objects[i];
                GameObject* b = objects[j];
                const Collider& ca = *a->GetComponent<Collider>();
                const Collider& cb = *b->GetComponent<Collider>();
                const bool found = engine.Triggers().AreTouching(ca, cb);
                bool expected = false;
                if (settling(a) || settling(b)) continue;
                if (a->IsActiveInHierarchy() && b->IsActiveInHierarchy()) {
                    const Rigidbody* bodyA = ca.AttachedRigidbody();
                    const Rigidbody* bodyB = cb.AttachedRigidbody();
                    if ((bodyA || bodyB) && bodyA != bodyB && (ca.isTrigger || cb.isTrigger)) {
                        const float gap = Gap(ShapeOf(ca), ShapeOf(cb));
                        // A hair's breadth either way is rounding, not a fault of the grid.
                        if (std::abs(gap) < 1e-3f) continue;
                        expected = gap < 0;
                    }
                }
                if (found != expected) {
                    ADD_FAILURE() << "frame " << frame << " pair " << a->GetName() << " " << i
                                  << ", " << b->GetName() << " " << j << " expected " << expected;
                    return;
                }
                contactsSeen += found;
            }
        }
    }
    EXPECT_GT(contactsSeen, 1000);  // the scene really has contacts to find
    EXPECT_GT(sideChanges, 50);     // volumes really changed sides
    EXPECT_GT(destroyed, 20);
}

}  // namespace
}  // namespace eng
