#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SceneFixture.h"

namespace eng::test {
namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Bit for bit, except that any NaN matches any NaN: which operand's NaN a sum passes on is up to
// the compiler's order of operands.
bool SameBitsOrNaN(const Vector3& a, const Vector3& b) {
    for (int k = 0; k < 3; ++k)
        if (!(std::isnan(a[k]) && std::isnan(b[k])) && !SameBits(a[k], b[k])) return false;
    return true;
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public SceneFixture {};

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    // Z first: (1,0,0) → (0,1,0); then X 90: (0,1,0) → (0,0,1); then Y 90: (0,0,1) → (1,0,0).
    const Quaternion q = EulerToQuaternion(Vector3(90, 90, 90));
    ExpectNear(q * Vector3(1, 0, 0), Vector3(1, 0, 0));
    const struct {
        Vector3 euler;
    } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 300}}, {{350, 10, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.euler.x);
        const Vector3 back = QuaternionToEuler(EulerToQuaternion(c.euler));
        ExpectNear(EulerToQuaternion(back) * Vector3(0.3f, 0.5f, 0.7f),
                   EulerToQuaternion(c.euler) * Vector3(0.3f, 0.5f, 0.7f));
    }
}

TEST(EulerHeadingTest, TheHeadingAloneIsTheYAngleToTheBit) {
    // Frame hooks that only steer by the heading take it without the other two angles; the
    // camera and the ball's upright nodes feed it back every frame, so it must be the very float
    // the three angles give: straight and tipped rotations, the gimbal lock either way, a turn
    // just short of a full one (which wraps), an unnormalised and a signed-zero rotation.
    std::vector<Quaternion> cases = {
        IdentityRotation(),
        Quaternion(-0.0f, 0.0f, -0.0f, 0.0f),
        EulerToQuaternion({0, 359.9999f, 0}),
        EulerToQuaternion({0, -1e-6f, 0}),
        EulerToQuaternion({90, 30, 0}),
        EulerToQuaternion({270, 200, 10}),
        EulerToQuaternion({89.99f, 45, 5}),
        Quaternion(3.0f, 0.2f, -1.5f, 0.1f),
    };
    for (int i = 0; i < 400; ++i) {
        const float a = static_cast<float>(i);
        cases.push_back(EulerToQuaternion({std::fmod(a * 37.7f, 360.0f) - 180.0f,
                                           std::fmod(a * 91.3f, 720.0f) - 360.0f,
                                           std::fmod(a * 13.1f, 90.0f) - 45.0f}));
    }
    for (const Quaternion& q : cases) {
        SCOPED_TRACE(testing::Message() << q.w << " " << q.x << " " << q.y << " " << q.z);
        const float heading = QuaternionToEulerY(q);
        const float full = QuaternionToEuler(q).y;
        EXPECT_TRUE(SameBits(heading, full)) << heading << " vs " << full;
    }
}

TEST_F(TransformTest, ParentingKeepsWorldPlacementUnlessAskedNotTo) {
    GameObject* parent = engine.CreateGameObject("parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    parent->transform()->SetEulerAngles(Vector3(0, 90, 0));
    parent->transform()->SetLocalScale(Vector3(2, 2, 2));
    GameObject* child = engine.CreateGameObject("child");
    child->transform()->SetPosition(Vector3(1, 2, 3));
    child->transform()->SetParent(parent->transform(), true);
    ExpectNear(child->transform()->GetPosition(), Vector3(1, 2, 3));
    GameObject* other = engine.CreateGameObject("other");
    other->transform()->SetLocalPosition(Vector3(0, 0, 1));
    other->transform()->SetParent(parent->transform(), false);
    ExpectNear(other->transform()->GetLocalPosition(), Vector3(0, 0, 1));
    // Y +90 turns local forward into world +X, scaled by 2.
    ExpectNear(other->transform()->GetPosition(), Vector3(12, 0, 0));
    parent->transform()->SetPosition(Vector3(0, 0, 0));
    // The cached world placement follows the parent.
    ExpectNear(other->transform()->GetPosition(), Vector3(2, 0, 0));
}

TEST_F(TransformTest, WorldToLocalFollowsEveryChangeUpTheChain) {
    // Placing in world space goes through the parent's inverse, which is kept between calls:
    // each change of an ancestor must still reach it.
    Transform* root = engine.CreateGameObject("root")->transform();
    Transform* mid = engine.CreateGameObject("mid")->transform();
    Transform* leaf = engine.CreateGameObject("leaf")->transform();
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    mid->SetLocalPosition(Vector3(0, 1, 0));
    const Vector3 target(1, 2, 3);
    const std::function<void(Transform*)> changes[] = {
        [](Transform* t) { t->SetPosition(Vector3(5, 0, 0)); },
        [](Transform* t) { t->SetEulerAngles(Vector3(0, 90, 0)); },
        [](Transform* t) { t->SetLocalScale(Vector3(2, 2, 2)); },
    };
    for (Transform* moved : {root, mid}) {
        for (const auto& change : changes) {
            leaf->SetPosition(target);
            ExpectNear(leaf->GetPosition(), target);
            change(moved);
            ExpectNear(mid->InverseTransformPoint(mid->TransformPoint(target)), target);
            leaf->SetPosition(target);
            ExpectNear(leaf->GetPosition(), target);
        }
    }
}

TEST_F(TransformTest, WorldAnglesFollowEveryTurnUpTheChain) {
    // The angles last read are kept for the rotation they came from. Reading a rotation leaves
    // the world matrices dirty, so a second turn of the root reaches the leaf's version only
    // through its parent: the leaf's angles must follow the rotation itself.
    Transform* root = engine.CreateGameObject("root")->transform();
    Transform* mid = engine.CreateGameObject("mid")->transform();
    Transform* leaf = engine.CreateGameObject("leaf")->transform();
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    leaf->SetLocalEulerAngles(Vector3(0, 10, 0));
    for (const float turn : {20.0f, 50.0f, 50.0f, 80.0f}) {
        SCOPED_TRACE(turn);
        root->SetEulerAngles(Vector3(0, turn, 0));
        const Vector3 read = leaf->GetEulerAngles();
        EXPECT_EQ(read, QuaternionToEuler(leaf->GetRotation()));
        EXPECT_NEAR(read.y, turn + 10.0f, 1e-3f);
        EXPECT_EQ(leaf->GetEulerAngles(), read);
    }
}

TEST_F(TransformTest, SettingTheSamePlacementAgainChangesNothingAndAnyOtherValueDoes) {
    // A set to the value already held is skipped; the comparison is bit for bit, so a value
    // that differs only in the sign of a zero is still taken, and the children hear of it.
    Transform* root = engine.CreateGameObject("root")->transform();
    Transform* leaf = engine.CreateGameObject("leaf")->transform();
    leaf->SetParent(root, false);
    root->SetLocalPosition(Vector3(0, 1, 0));
    root->SetLocalRotation(Quaternion(1, 0, 0, 0));
    root->SetLocalScale(Vector3(1, 1, 1));
    const struct {
        const char* what;
        std::function<void()> same, other;
        std::function<bool()> otherShows;
    } cases[] = {
        {"position", [&] { root->SetLocalPosition(Vector3(0, 1, 0)); },
         [&] { root->SetLocalPosition(Vector3(-0.0f, 1, 0)); },
         [&] { return std::signbit(root->GetLocalPosition().x); }},
        {"rotation", [&] { root->SetLocalRotation(Quaternion(1, 0, 0, 0)); },
         [&] { root->SetLocalRotation(Quaternion(1, 0, -0.0f, 0)); },
         [&] { return std::signbit(root->GetLocalRotation().y); }},
        {"scale", [&] { root->SetLocalScale(Vector3(1, 1, 1)); },
         [&] { root->SetLocalScale(Vector3(1, 1, 2)); },
         [&] { return leaf->GetLossyScale().z == 2.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix4 before = leaf->LocalToWorldMatrix();
        const uint64_t version = leaf->WorldVersion();
        c.same();
        EXPECT_EQ(leaf->WorldVersion(), version);
        EXPECT_EQ(leaf->LocalToWorldMatrix(), before);
        c.other();
        EXPECT_NE(leaf->WorldVersion(), version);
        EXPECT_TRUE(c.otherShows());
    }
}

TEST_F(TransformTest, PlacingPositionAndRotationTogetherMatchesPlacingThemInTurn) {
    // One change instead of two must leave the node, its subtree and the versions where the two
    // separate sets would: the same bits, and a new version exactly when the twin gets one.
    const struct {
        const char* what;
        bool moves, turns;
    } cases[] = {{"both", true, true},
                 {"position", true, false},
                 {"rotation", false, true},
                 {"neither", false, false}};
    for (const bool world : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (world ? " world" : " local"));
            Transform* nodes[2];
            Transform* leaves[2];
            for (int i = 0; i < 2; ++i) {
                Transform* parent = engine.CreateGameObject("parent")->transform();
                parent->SetPosition(Vector3(3, -1, 2));
                parent->SetEulerAngles(Vector3(10, 70, -5));
                parent->SetLocalScale(Vector3(2, 1, 0.5f));
                nodes[i] = engine.CreateGameObject("node", parent)->transform();
                nodes[i]->SetLocalPosition(Vector3(1, 2, 3));
                nodes[i]->SetLocalEulerAngles(Vector3(0, 30, 0));
                leaves[i] = engine.CreateGameObject("leaf", nodes[i])->transform();
                leaves[i]->SetLocalPosition(Vector3(0, 0, 1));
                (void)leaves[i]->LocalToWorldMatrix();
            }
            const Vector3 p =
                c.moves ? Vector3(-4, 5, 6) : (world ? nodes[0]->GetPosition() : Vector3(1, 2, 3));
            const Quaternion q =
                c.turns ? EulerToQuaternion(Vector3(20, -40, 15))
                        : (world ? nodes[0]->GetRotation() : nodes[0]->GetLocalRotation());
            const uint64_t versions[2] = {leaves[0]->WorldVersion(), leaves[1]->WorldVersion()};
            if (world) {
                nodes[0]->SetPositionAndRotation(p, q);
                nodes[1]->SetPosition(p);
                nodes[1]->SetRotation(q);
            } else {
                nodes[0]->SetLocalPositionAndRotation(p, q);
                nodes[1]->SetLocalPosition(p);
                nodes[1]->SetLocalRotation(q);
            }
            // A world value read back need not give the same local bits again: the twin says
            // whether anything changed.
            const bool changed = leaves[0]->WorldVersion() != versions[0];
            EXPECT_EQ(changed, leaves[1]->WorldVersion() != versions[1]);
            if (c.moves) {
                EXPECT_TRUE(changed);
            }
            EXPECT_EQ(nodes[0]->GetLocalPosition(), nodes[1]->GetLocalPosition());
            EXPECT_EQ(nodes[0]->GetLocalRotation(), nodes[1]->GetLocalRotation());
            EXPECT_EQ(leaves[0]->LocalToWorldMatrix(), leaves[1]->LocalToWorldMatrix());
        }
    }
}

TEST_F(TransformTest, EulerAnglesOfNoTurnAreTheIdentityTheFullConversionGives) {
    // Angles of +0 skip the sine and cosine; every other angle, -0 included, goes through them,
    // and either way the rotation is the full conversion's to the bit.
    const auto full = [](const Vector3& e) {
        return glm::angleAxis(e.y * kDeg2Rad, Vector3(0, 1, 0)) *
               glm::angleAxis(e.x * kDeg2Rad, Vector3(1, 0, 0)) *
               glm::angleAxis(e.z * kDeg2Rad, Vector3(0, 0, 1));
    };
    const Vector3 cases[] = {{0, 0, 0},      {-0.0f, 0, 0}, {0, -0.0f, 30}, {0, 90, 0},
                             {10, 0, -0.0f}, {0, 180, 0},   {-30, 0, 45},   {0, 0, 1e-40f}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        EXPECT_TRUE(SameBits(EulerToQuaternion(e), full(e)));
    }
}

TEST_F(TransformTest, PositionReadOnItsOwnIsTheMatrixColumnToTheBit) {
    // A node asked only where it is, or where its own origin lies, works that out without
    // building its matrix. The answer must be the matrix's own for every value a placement can
    // hold: signed zeros, tiny and huge values, and non-finite ones, on the node or its parent.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Vector3 positions[] = {
        {0, 0, 0},          {-0.0f, -0.0f, -0.0f}, {-0.0f, 2, -3}, {tiny, -tiny, 1e-30f},
        {3e38f, -3e38f, 1}, {inf, 0, 0},           {nan, 1, 2}};
    const Quaternion rotations[] = {
        Quaternion(1, 0, 0, 0),           Quaternion(1, -0.0f, -0.0f, -0.0f),
        EulerToQuaternion({0, 180, 0}),   EulerToQuaternion({90, 0, 0}),
        EulerToQuaternion({12, -70, 33}), Quaternion(nan, 0, 0, 0)};
    const Vector3 scales[] = {{1, 1, 1}, {-1, 0, 2}, {1e10f, 1, 1}, {inf, 1, 1}, {nan, 1, 1}};
    const Vector3 parentScales[] = {{2, -0.5f, 1}, {1e30f, 1, 1}, {inf, 1, 1}};
    // Under a grandparent too, all of it at -0 where it can be, so that a zero reaches the
    // node's column through every level.
    Transform* top = engine.CreateGameObject("top")->transform();
    top->SetLocalPosition({-0.0f, -0.0f, -0.0f});
    top->SetLocalScale({-1, -1, -1});
    Transform* parent = engine.CreateGameObject("parent", top)->transform();
    parent->SetLocalPosition({-0.0f, 5, 1e-3f});
    parent->SetLocalEulerAngles({0, -90, 20});
    for (const Vector3& parentScale : parentScales) {
        parent->SetLocalScale(parentScale);
        for (Transform* under : {static_cast<Transform*>(nullptr), parent}) {
            Transform* node = engine.CreateGameObject("node", under)->transform();
            for (const Vector3& p : positions)
                for (const Quaternion& q : rotations)
                    for (const Vector3& s : scales) {
                        SCOPED_TRACE(testing::Message()
                                     << (under ? "under a parent: " : "root: ") << parentScale.x
                                     << " / " << p.x << " " << p.y << " " << p.z << " / " << q.w
                                     << " " << q.y << " / " << s.x << " " << s.y);
                        node->SetLocalPosition({7, 7, 7});
                        node->SetLocalPosition(p);
                        node->SetLocalRotation(q);
                        node->SetLocalScale(s);
                        const Vector3 read = node->GetPosition();
                        const Vector3 again = node->GetPosition();
                        const Vector3 origin = node->TransformPoint(Vector3(0.0f));
                        const Matrix4& m = node->LocalToWorldMatrix();
                        EXPECT_TRUE(SameBits(read, Vector3(m[3])));
                        EXPECT_TRUE(SameBits(again, Vector3(m[3])));
                        EXPECT_TRUE(SameBitsOrNaN(origin, Vector3(m * Vector4(0, 0, 0, 1))));
                        // The origin asked first, with no position kept.
                        node->SetLocalPosition({7, 7, 7});
                        node->SetLocalPosition(p);
                        const Vector3 first = node->TransformPoint(Vector3(0.0f));
                        EXPECT_TRUE(SameBitsOrNaN(
                            first, Vector3(node->LocalToWorldMatrix() * Vector4(0, 0, 0, 1))));
                    }
        }
    }
}

TEST_F(TransformTest, PositionReadOnItsOwnFollowsEveryChangeUpTheChain) {
    // The position worked out without the matrix is kept until the node's next version: every
    // change of the node or of an ancestor must reach it, even while its matrix stays dirty.
    Transform* root = engine.CreateGameObject("root")->transform();
    Transform* mid = engine.CreateGameObject("mid", root)->transform();
    Transform* leaf = engine.CreateGameObject("leaf", mid)->transform();
    leaf->SetLocalPosition(Vector3(1, 2, 3));
    const std::function<void(Transform*)> changes[] = {
        [](Transform* t) { t->SetPosition(t->GetPosition() + Vector3(5, 0, 0)); },
        [](Transform* t) { t->SetEulerAngles(t->GetEulerAngles() + Vector3(0, 30, 0)); },
        [](Transform* t) { t->SetLocalScale(t->GetLocalScale() * 2.0f); },
    };
    for (Transform* moved : {root, mid, leaf}) {
        for (const auto& change : changes) {
            const Vector3 before = leaf->GetPosition();
            EXPECT_EQ(leaf->GetPosition(), before);
            change(moved);
            const Vector3 after = leaf->GetPosition();
            EXPECT_TRUE(SameBits(after, Vector3(leaf->LocalToWorldMatrix()[3])));
            if (moved != leaf) {
                EXPECT_NE(after, before);
            }
        }
    }
}

TEST_F(TransformTest, VersionMovesOnWithEveryChangeUpTheChainReadOrNot) {
    // A node moved again while its subtree is still dirty does not walk the subtree: every node
    // below must still show a new version, whatever was read of it in between (a rotation read
    // cleans nothing), and its position must be the new one.
    Transform* root = engine.CreateGameObject("root")->transform();
    Transform* mid = engine.CreateGameObject("mid", root)->transform();
    Transform* leaf = engine.CreateGameObject("leaf", mid)->transform();
    leaf->SetLocalPosition({1, 2, 3});
    const std::function<void()> reads[] = {
        [] {},
        [&] { (void)leaf->GetRotation(); },
        [&] { (void)mid->GetEulerAngles(); },
    };
    float step = 0;
    for (Transform* moved : {root, mid})
        for (Transform* watched : {mid, leaf}) {
            if (watched == moved) continue;
            for (const auto& read : reads) {
                (void)leaf->LocalToWorldMatrix();
                moved->SetLocalPosition({++step, 0, 0});  // the walk: the subtree turns dirty
                read();
                const uint64_t version = watched->WorldVersion();
                moved->SetLocalPosition({++step, 0, 0});  // already dirty: no walk
                EXPECT_NE(watched->WorldVersion(), version);
                moved->SetLocalEulerAngles({0, step, 0});
                EXPECT_NE(watched->WorldVersion(), version);
                const Vector3 at = leaf->GetPosition();
                EXPECT_TRUE(SameBits(at, Vector3(leaf->LocalToWorldMatrix()[3])));
                EXPECT_NEAR(glm::length(at - moved->GetPosition()),
                            glm::length(leaf->GetLocalPosition() +
                                        (moved == root ? mid->GetLocalPosition() : Vec3::zero)),
                            1e-4f);
            }
        }
}

TEST_F(TransformTest, KeptLocalMatrixFollowsEveryChangeOfTheNodesOwnPlacement) {
    // A node keeps its own matrix while only its ancestors move: after each way of changing its
    // own placement, its world matrix must be the one its values make.
    Transform* parent = engine.CreateGameObject("parent")->transform();
    parent->SetLocalEulerAngles({0, 40, 0});
    Transform* other = engine.CreateGameObject("other")->transform();
    other->SetLocalPosition({4, 0, -2});
    other->SetLocalScale({3, 3, 3});
    Transform* node = engine.CreateGameObject("node", parent)->transform();
    node->SetLocalPosition({1, 2, 3});
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"position",
         [&] {
             node->SetLocalPosition({-1, 0, 5});
         }},
        {"rotation",
         [&] {
             node->SetLocalEulerAngles({0, 0, 30});
         }},
        {"scale",
         [&] {
             node->SetLocalScale({2, 1, 1});
         }},
        {"both",
         [&] {
             node->SetLocalPositionAndRotation({0, 1, 0}, EulerToQuaternion({5, 0, 0}));
         }},
        {"world",
         [&] {
             node->SetPositionAndRotation({9, 9, 9}, IdentityRotation());
         }},
        {"new parent", [&] { node->SetParent(other, true); }},
        {"parent moved",
         [&] {
             other->SetLocalPosition({0, -4, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)node->LocalToWorldMatrix();
        c.change();
        const Matrix4 own = glm::translate(Matrix4(1.0f), node->GetLocalPosition()) *
                            glm::mat4_cast(node->GetLocalRotation()) *
                            glm::scale(Matrix4(1.0f), node->GetLocalScale());
        const Matrix4 expected = node->GetParent()->LocalToWorldMatrix() * own;
        EXPECT_TRUE(SameBits(node->LocalToWorldMatrix(), expected));
    }
}

TEST_F(TransformTest, DirectionsAndLookAt) {
    GameObject* go = engine.CreateGameObject("go");
    go->transform()->SetPosition(Vector3(0, 0, 0));
    go->transform()->LookAt(Vector3(5, 0, 0));
    ExpectNear(go->transform()->Forward(), Vector3(1, 0, 0));
    ExpectNear(go->transform()->Up(), Vector3(0, 1, 0));
    ExpectNear(go->transform()->Right(), Vector3(0, 0, -1));
    ExpectNear(go->transform()->TransformPoint(Vector3(0, 0, 2)), Vector3(2, 0, 0));
    ExpectNear(go->transform()->InverseTransformPoint(Vector3(2, 0, 0)), Vector3(0, 0, 2));
}

}  // namespace
}  // namespace eng::test
