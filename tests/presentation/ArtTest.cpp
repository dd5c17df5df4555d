/*
 * Checks the art that the game builds in code: balls, letters, runners, roads, road items, blocks,
 * skies, and the cache that shares their meshes. A test that needs a scene creates its own
 * eng::Engine, dresses plain GameObjects through the art classes, and then measures the meshes,
 * transforms and materials that result. The helpers at the top do the measuring: winding against
 * normals, world bounds, finding a joint by name, and the angle between two rotations. Time moves
 * only through engine.Tick, so effects such as rolling, animation and the disappearance of
 * destroyed objects are checked after the ticks that bring them about. Meshes are shared pointers,
 * so comparing two of them asks whether they are the same object, not whether they look alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/Enums.h"
#include "frame/Tags.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/TrailRenderer.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtLibrary.h"
#include "presentation/art/BallSkins.h"
#include "presentation/art/BlockArt.h"
#include "presentation/art/CharacterAnimator.h"
#include "presentation/art/CostumeCharacters.h"
#include "presentation/art/ItemArt.h"
#include "presentation/art/LetterGlyphs.h"
#include "presentation/art/RoadArt.h"
#include "presentation/art/SkySchemes.h"

namespace {

using eng::Vector3;

// Every triangle must be wound the way the renderer draws front faces (clockwise seen from
// outside) and agree with the normals it carries, or the back-face pass hides it.
void ExpectFacesOutward(const eng::Mesh& mesh) {
    // An ASSERT in a helper returns from the helper only, so the calling test goes on after a
    // mismatch. It still protects the loop below, which reads normals with the same indices as
    // positions.
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << mesh.name;
    int wrong = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.positions[mesh.indices[i]];
        const Vector3 b = mesh.positions[mesh.indices[i + 1]];
        const Vector3 c = mesh.positions[mesh.indices[i + 2]];
        // For a clockwise triangle this product points away from the viewer. With a=(0,0,0),
        // b=(0,1,0), c=(1,0,0), clockwise seen from +z, it is (0,0,-1), which is why it is negated
        // before it is compared with the normals.
        const Vector3 cross = glm::cross(b - a, c - a);
        // The length is twice the triangle's area. A sliver with almost none has no dependable
        // direction and would be counted as wrong through rounding alone.
        if (glm::length(cross) < 1e-7f) continue;
        // The three normals are summed rather than averaged because only the sign of the dot
        // product matters, and smooth shading may tilt any single one of them.
        const Vector3 n = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                          mesh.normals[mesh.indices[i + 2]];
        // Zero counts as wrong too, so normals that cancel out or lie in the triangle's plane are
        // reported as well.
        if (glm::dot(-cross, n) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << mesh.name << ": triangles facing inwards";
}

// World-space bounds of every mesh drawn under `root`.
struct Bounds {
    // Starts inside out so that the first vertex sets both corners. If nothing is drawn it stays
    // that way and hi - lo is hugely negative, which would pass any "less than" check on size;
    // tests should also check the renderers, the triangles or an absolute position.
    Vector3 lo{1e9f}, hi{-1e9f};
    int renderers = 0;
    size_t triangles = 0;
};

Bounds DrawnBounds(eng::GameObject& root) {
    Bounds b;
    for (eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>()) {
        if (!r->mesh) continue;
        ++b.renderers;
        b.triangles += r->mesh->TriangleCount();
        const eng::Matrix4& m = r->transform()->LocalToWorldMatrix();
        // Every vertex is transformed, not just the corners of the local box, so the bounds stay
        // tight when a part is rotated.
        for (const Vector3& p : r->mesh->positions) {
            const Vector3 w = Vector3(m * eng::Vector4(p, 1.0f));
            b.lo = glm::min(b.lo, w);
            b.hi = glm::max(b.hi, w);
        }
    }
    return b;
}

// Searches the hierarchy depth first with an explicit stack, starting at the root itself, and
// returns the first object with the joint's name, or null if there is none. The joint is used
// directly as an index into JointNames, so it must be one of the CharacterAnimator joint values.
eng::GameObject* JointOf(eng::GameObject& root, int joint) {
    std::vector<eng::Transform*> stack{root.transform()};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->GetName() == CharacterAnimator::JointNames()[joint])
            return t->gameObject();
        for (eng::Transform* c : t->Children()) stack.push_back(c);
    }
    return nullptr;
}

// Gives the smallest turn between two rotations, from 0 to 180 degrees. For a quarter turn the dot
// product is cos 45° = 0.707, acos gives back 45° and doubling makes 90°. Because the result folds
// at 180, a turn of 270° reads as 90°.
float AngleBetween(const eng::Quaternion& a, const eng::Quaternion& b) {
    // A quaternion and its negative are the same rotation, so the sign is dropped; otherwise equal
    // poses could read as 360 degrees apart.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // Rounding can push the dot product of two equal rotations slightly above 1, where acos
    // returns NaN, hence the clamp.
    return 2.0f * std::acos(std::min(1.0f, d)) * eng::kRad2Deg;
}

}  // namespace

TEST(BallSkinArt, EverySkinIsADistinctBallOnItsPivot) {
    eng::Engine engine;
    // One fingerprint per skin: the triangle count and a weighted sum of the vertex positions.
    // Colour is not part of it, so two skins that differ only in colour would merge in the set and
    // fail the count at the end.
    std::set<std::pair<size_t, float>> looks;
    for (int i = 0; i < EnumCount<BallId>(); ++i) {
        const auto id = static_cast<BallId>(i);
        SCOPED_TRACE(EnumName(id));
        eng::GameObject* holder = engine.CreateGameObject("Ball Holder");
        BallSkins::Dress(*holder, id, BallSkins::DefaultColor(id));
        const Bounds b = DrawnBounds(*holder);
        // Has to be an ASSERT: the mesh is dereferenced further down, and bounds without a
        // renderer would mean nothing.
        ASSERT_EQ(b.renderers, 1);  // one draw per ball
        EXPECT_GT(b.triangles, 100u);
        // About one unit across, resting on the pivot (a ring or studs may stick out a little).
        EXPECT_NEAR(b.lo.y, 0.0f, 0.12f);
        EXPECT_NEAR(b.hi.y, 1.0f, 0.15f);
        EXPECT_LT(b.hi.x - b.lo.x, 1.7f);
        const eng::Mesh& mesh = *holder->GetComponentInChildren<eng::MeshRenderer>()->mesh;
        ExpectFacesOutward(mesh);
        float sum = 0.0f;
        // The weights differ per axis so that moving detail from one axis to another changes the
        // sum. Rounding to hundredths makes the value steady enough to serve as a set key.
        for (const Vector3& p : mesh.positions) sum += p.x * 3.0f + p.y * 5.0f + p.z * 7.0f;
        looks.insert({mesh.TriangleCount(), std::round(sum * 100.0f)});
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(EnumCount<BallId>()));
}

TEST(BallSkinArt, CopiesShareOneMeshAndDressingAgainReplacesTheLook) {
    eng::Engine engine;
    eng::GameObject* a = engine.CreateGameObject("A");
    eng::GameObject* b = engine.CreateGameObject("B");
    BallSkins::Dress(*a, BallId::Ball3, BallSkins::DefaultColor(BallId::Ball3));
    // Counted after the first dressing, so the second ball has to add nothing at all to the cache.
    const size_t meshes = ArtCache::Of(engine).MeshCount();
    BallSkins::Dress(*b, BallId::Ball3, BallSkins::DefaultColor(BallId::Ball3));
    EXPECT_EQ(ArtCache::Of(engine).MeshCount(), meshes);
    EXPECT_EQ(a->GetComponentInChildren<eng::MeshRenderer>()->mesh,
              b->GetComponentInChildren<eng::MeshRenderer>()->mesh);
    EXPECT_EQ(a->GetComponentInChildren<eng::MeshRenderer>()->material,
              b->GetComponentInChildren<eng::MeshRenderer>()->material);

    BallSkins::Dress(*a, BallId::Ball7, BallSkins::DefaultColor(BallId::Ball7));
    EXPECT_EQ(a->GetComponentsInChildren<eng::MeshRenderer>().size(),
              1u);  // the old look is switched off at once
    // The renderer count above has to be right immediately, while the replaced child only has to
    // be gone from the hierarchy after a tick.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(a->transform()->ChildCount(), 1);
}

TEST(BallSkinArt, RollsByTheDistanceTravelledAndNotOnJumps) {
    eng::Engine engine;
    eng::GameObject* ball = engine.CreateGameObject("Ball");
    eng::GameObject* roll =
        BallSkins::Dress(*ball, BallId::Ball0, BallSkins::DefaultColor(BallId::Ball0));
    // One tick passes before the starting rotation is read, so anything the first frame does is
    // not mistaken for rolling.
    engine.Tick(1.0f / 60);
    const eng::Quaternion start = roll->transform()->GetRotation();
    ball->transform()->SetPosition(
        {0, 0, 0.5f});  // half a unit on a ball of radius 0.5: one radian
    engine.Tick(1.0f / 60);
    // Angle is distance over radius: 0.5 / 0.5 = 1 radian, about 57.3 degrees. The direction of
    // the roll is not checked, as AngleBetween has no sign.
    EXPECT_NEAR(AngleBetween(start, roll->transform()->GetRotation()), eng::kRad2Deg, 0.5f);
    const eng::Quaternion afterRoll = roll->transform()->GetRotation();
    ball->transform()->SetPosition({0, 2.0f, 0.5f});  // straight up
    engine.Tick(1.0f / 60);
    EXPECT_NEAR(AngleBetween(afterRoll, roll->transform()->GetRotation()), 0.0f, 0.01f);
    // A jump of 79.5 units in one frame would be 159 radians if it were taken as rolling. The
    // rotation must stay exactly where the last real roll left it.
    ball->transform()->SetPosition({0, 2.0f, 80.0f});  // back to a checkpoint far away
    engine.Tick(1.0f / 60);
    EXPECT_NEAR(AngleBetween(afterRoll, roll->transform()->GetRotation()), 0.0f, 0.01f);
}

TEST(LetterGlyphArt, EveryLetterIsOneSolidWithTheRightHoles) {
    eng::Engine engine;
    // The capitals that enclose at least one area. B is the only one with two, which the
    // expectation below singles out.
    const std::string withHoles = "ABDOPQR";
    for (char c = 'A'; c <= 'Z'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        const auto pieces = LetterGlyphs::Outlines(c);
        ASSERT_EQ(pieces.size(), 1u);
        // The first ring of a piece is its outer edge and the rest are holes, so a letter without
        // holes has one ring. The subtraction is unsigned and relies on each piece having that
        // outer ring.
        const size_t holes = pieces[0].size() - 1;
        EXPECT_EQ(holes, withHoles.find(c) != std::string::npos ? (c == 'B' ? 2u : 1u) : 0u);
        // Outer edges counter-clockwise and holes clockwise, or the extruded walls face inwards.
        ExpectFacesOutward(*eng::Mesh::ExtrudeOutline(pieces[0], 0.3f));
        const eng::MeshRef mesh = LetterGlyphs::Mesh(c, 1.4f, 0.3f, eng::Color::white);
        ASSERT_GT(mesh->TriangleCount(), 10u);
        ExpectFacesOutward(*mesh);
        EXPECT_NEAR(mesh->BoundsMin().y, 0.0f, 1e-4f);
        EXPECT_NEAR(mesh->BoundsMax().y, 1.4f, 1e-4f);
        EXPECT_NEAR(mesh->BoundsMax().z - mesh->BoundsMin().z, 0.3f, 1e-4f);
        EXPECT_LE(mesh->BoundsMax().x - mesh->BoundsMin().x, 1.0f + 1e-4f);
        // min + max is twice the distance of the middle from zero, so 0.21 lets a letter sit up to
        // 0.105 off centre.
        EXPECT_NEAR(mesh->BoundsMin().x + mesh->BoundsMax().x, 0.0f, 0.21f);  // centred
    }
    // A character without a glyph gives an empty grid rather than a substitute letter, and lower
    // case maps to the same grid as upper case.
    EXPECT_TRUE(LetterGlyphs::Grid('?').empty());
    EXPECT_EQ(LetterGlyphs::Grid('q'), LetterGlyphs::Grid('Q'));
}

TEST(RunnerArt, EveryCharacterStandsOnItsRigAndCostumesDiffer) {
    eng::Engine engine;
    // Holds the list of triangle counts per renderer for each costume. Equal lists collapse into
    // one entry, so the final size counts distinct looks and not dressed items.
    std::set<std::vector<size_t>> costumeLooks;
    for (int i = 0; i < EnumCount<ItemId>(); ++i) {
        const auto id = static_cast<ItemId>(i);
        SCOPED_TRACE(EnumName(id));
        eng::GameObject* root = engine.CreateGameObject("Runner");
        CostumeCharacters::DressRunner(*root, id);
        ASSERT_NE(root->GetComponent<CharacterAnimator>(), nullptr);
        ASSERT_NE(root->GetComponent<eng::Animator>(), nullptr);
        for (int j : {CharacterAnimator::Hips, CharacterAnimator::Torso, CharacterAnimator::ArmL,
                      CharacterAnimator::ArmR, CharacterAnimator::LegL, CharacterAnimator::LegR})
            EXPECT_NE(JointOf(*root, j), nullptr) << CharacterAnimator::JointNames()[j];
        const Bounds b = DrawnBounds(*root);
        EXPECT_GE(b.renderers, 4);
        EXPECT_NEAR(b.lo.y, 0.0f, 0.05f);  // feet on the ground
        EXPECT_GT(b.hi.y, 1.2f);
        EXPECT_LT(b.hi.y, 2.3f);
        EXPECT_LT(b.hi.x - b.lo.x, 1.6f);
        for (eng::MeshRenderer* r : root->GetComponentsInChildren<eng::MeshRenderer>())
            ExpectFacesOutward(*r->mesh);
        // A negative style marks an item that is not a costume. Such items still go through the
        // rig and size checks above but stay out of the comparison of looks.
        if (CostumeCharacters::StyleOf(id) >= 0) {
            std::vector<size_t> look;
            for (eng::MeshRenderer* r : root->GetComponentsInChildren<eng::MeshRenderer>())
                look.push_back(r->mesh->TriangleCount());
            costumeLooks.insert(look);
        }
    }
    EXPECT_EQ(costumeLooks.size(), static_cast<size_t>(CostumeCharacters::kCostumeCount));
}

TEST(RunnerArt, ConfiguredSettingsPickGlyphStyleAndColoursAndBadOnesFallBack) {
    eng::Engine engine;
    eng::GameObject* a = engine.CreateGameObject("A");
    eng::GameObject* b = engine.CreateGameObject("B");
    CostumeCharacters::DressRunner(*a, ItemId::witch,
                                   {{"style", 3}, {"body", "#112233"}, {"accent", "#445566"}});
    CostumeCharacters::DressRunner(*b, ItemId::doremon);              // style 3 by default
    EXPECT_EQ(DrawnBounds(*a).triangles, DrawnBounds(*b).triangles);  // same figure, other colours
    // The triangle counts match but the meshes must not be the same object: if two colourings of
    // one style shared a mesh, dressing the second runner would show the first one's colours.
    EXPECT_NE(a->GetComponentInChildren<eng::MeshRenderer>()->mesh,
              b->GetComponentInChildren<eng::MeshRenderer>()->mesh);

    eng::GameObject* c = engine.CreateGameObject("C");
    CostumeCharacters::DressRunner(*c, ItemId::A, {{"glyph", "7"}, {"color", "not a colour"}});
    eng::GameObject* d = engine.CreateGameObject("D");
    CostumeCharacters::DressRunner(*d, ItemId::A);
    // Both bad settings fall back to the item's own defaults before the mesh is looked up, so the
    // result is the very same shared mesh, not merely a similar one.
    EXPECT_EQ(c->GetComponentInChildren<eng::MeshRenderer>()->mesh,
              d->GetComponentInChildren<eng::MeshRenderer>()->mesh);
}

// A player may own dozens of characters but sees one or two at a time: the cache keeps the
// meshes of the runners dressed lately only, and a forgotten one is built again alike.
TEST(RunnerArt, OnlyTheRunnersDressedLatelyStayInTheCache) {
    eng::Engine engine;
    auto dress = [&](ItemId id) {
        eng::GameObject* o = engine.CreateGameObject("Runner");
        CostumeCharacters::DressRunner(*o, id);
        return o;
    };
    // The mesh of the first renderer found stands in for the whole runner when asking whether the
    // cache still has it.
    auto torso = [](eng::GameObject* o) {
        return o->GetComponentInChildren<eng::MeshRenderer>()->mesh;
    };
    eng::GameObject* first = dress(ItemId::Zombie);
    // A weak pointer, because a shared one held by the test would itself keep the mesh alive and
    // the expiry check below could never succeed.
    const std::weak_ptr<eng::Mesh> kept = torso(first);
    const size_t triangles = DrawnBounds(*first).triangles;
    // Three others since: still among the ones kept, so the same mesh is shared.
    for (ItemId id : {ItemId::A, ItemId::B, ItemId::witch}) engine.Destroy(dress(id));
    eng::GameObject* again = dress(ItemId::Zombie);
    EXPECT_EQ(torso(again), kept.lock());
    // Four more: forgotten, and gone once no model draws it any longer.
    for (ItemId id : {ItemId::C, ItemId::D, ItemId::doremon, ItemId::Squid456})
        engine.Destroy(dress(id));
    EXPECT_FALSE(kept.expired());  // the two models still draw it
    engine.Destroy(first);
    engine.Destroy(again);
    // The destroyed runners give up their meshes by the end of this tick. After that a single
    // remaining owner, the cache included, would keep the pointer from expiring.
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(kept.expired());
    eng::GameObject* rebuilt = dress(ItemId::Zombie);
    // Compared by triangle count because the old mesh no longer exists, so there is no pointer
    // left to compare with.
    EXPECT_EQ(DrawnBounds(*rebuilt).triangles, triangles);
    EXPECT_GE(DrawnBounds(*rebuilt).renderers, 4);
}

TEST(RunnerAnimation, ClipsMoveTheLimbsAndIdleReturnsToRest) {
    eng::Engine engine;
    eng::GameObject* root = engine.CreateGameObject("Runner");
    CostumeCharacters::DressRunner(*root, ItemId::Zombie);
    auto* animator = root->GetComponent<eng::Animator>();
    eng::GameObject* legL = JointOf(*root, CharacterAnimator::LegL);
    eng::GameObject* legR = JointOf(*root, CharacterAnimator::LegR);
    eng::GameObject* hips = JointOf(*root, CharacterAnimator::Hips);
    // The rest pose is read before any trigger is set; every later angle and height is measured
    // against it.
    const eng::Quaternion rest = legL->transform()->GetLocalRotation();
    const float restHips = hips->transform()->GetLocalPosition().y;

    animator->SetTrigger("Run");
    float swing = 0.0f;
    for (int f = 0; f < 60; ++f) {
        engine.Tick(1.0f / 60);
        // The largest angle over the second is kept, since a swinging leg passes through its rest
        // pose and the last frame alone could catch it there.
        swing = std::max(swing, AngleBetween(rest, legL->transform()->GetLocalRotation()));
    }
    EXPECT_EQ(root->GetComponent<CharacterAnimator>()->CurrentClip(), CharacterAnimator::Clip::Run);
    EXPECT_GT(swing, 30.0f);
    // Legs swing against each other.
    EXPECT_GT(
        AngleBetween(legL->transform()->GetLocalRotation(), legR->transform()->GetLocalRotation()),
        5.0f);

    animator->SetTrigger("Idle");
    // Sixty ticks give the pose a full second to settle. The hips get a tolerance of 0.03 rather
    // than an exact match with their rest height.
    for (int f = 0; f < 60; ++f) engine.Tick(1.0f / 60);
    EXPECT_LT(AngleBetween(rest, legL->transform()->GetLocalRotation()), 0.5f);
    EXPECT_NEAR(hips->transform()->GetLocalPosition().y, restHips, 0.03f);

    animator->SetTrigger("Die");
    for (int f = 0; f < 60; ++f) engine.Tick(1.0f / 60);
    EXPECT_LT(hips->transform()->GetLocalPosition().y, restHips - 0.2f);

    animator->Play("Idle");  // a state played directly counts too
    animator->SetTrigger("Kick");
    float kick = 0.0f;
    // No Idle trigger follows the kick. Within these 1.5 seconds the clip has to reach its peak,
    // end, and hand over to Idle by itself.
    for (int f = 0; f < 90; ++f) {
        engine.Tick(1.0f / 60);
        kick = std::max(kick, AngleBetween(rest, legR->transform()->GetLocalRotation()));
    }
    EXPECT_GT(kick, 60.0f);
    EXPECT_EQ(root->GetComponent<CharacterAnimator>()->CurrentClip(),
              CharacterAnimator::Clip::Idle);
    EXPECT_LT(AngleBetween(rest, legR->transform()->GetLocalRotation()), 1.0f);
}

TEST(RoadArtMesh, StripWithKerbsFollowsThePath) {
    eng::Engine engine;
    const std::vector<Vector3> straight{{0, 0, 0}, {0, 0, 20}};
    const eng::MeshRef road = RoadArt::BuildRoadMesh(straight, 7.0f);
    ASSERT_GT(road->TriangleCount(), 0u);
    ExpectFacesOutward(*road);
    // The requested width of 7 includes the kerbs: the outermost vertices lie at 7 / 2 = 3.5 on
    // either side of the path.
    EXPECT_NEAR(road->BoundsMin().x, -3.5f, 1e-4f);
    EXPECT_NEAR(road->BoundsMax().x, 3.5f, 1e-4f);
    EXPECT_NEAR(road->BoundsMax().y, RoadArt::MainRoad().curbHeight, 1e-4f);
    EXPECT_NEAR(road->BoundsMin().z, 0.0f, 1e-4f);
    EXPECT_NEAR(road->BoundsMax().z, 20.0f, 1e-4f);

    // A right-angle turn keeps the width on both legs.
    // A quarter-circle bend of radius 10 keeps the width all the way round.
    std::vector<Vector3> bend;
    // Seventeen points make sixteen steps of 5.625 degrees around the centre (10, 0, 0). The path
    // starts at the origin heading along +z and ends at (10, 0, 10) heading along +x.
    for (int i = 0; i <= 16; ++i) {
        const float a = static_cast<float>(i) / 16.0f * eng::kPi * 0.5f;
        bend.emplace_back(10.0f - 10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a));
    }
    const eng::MeshRef turn = RoadArt::BuildRoadMesh(bend, 4.0f);
    ExpectFacesOutward(*turn);
    // The outer edge runs at radius 10 + 4 / 2 = 12 around x = 10, so it starts at x = 10 - 12 =
    // -2 and reaches z = 12 at the far end. A strip that narrowed in the bend would fall short of
    // these.
    EXPECT_NEAR(turn->BoundsMin().x, -2.0f, 0.01f);
    EXPECT_NEAR(turn->BoundsMax().z, 12.0f, 0.05f);

    // Two equal points have no direction to lay a strip along. Both this and an empty path must
    // give a valid mesh with no indices, not a null one.
    EXPECT_TRUE(RoadArt::BuildRoadMesh({{1, 0, 1}, {1, 0, 1}}, 7.0f)->indices.empty());
    EXPECT_TRUE(RoadArt::BuildRoadMesh({}, 7.0f)->indices.empty());

    eng::GameObject* map = engine.CreateGameObject("Map");
    // A road of 150 units in pieces of 60 gives 2.5, rounded up to 3. The bounds below show that
    // the pieces together begin and end exactly where the path does.
    EXPECT_EQ(RoadArt::DressRoad(*map, {{0, 0, 0}, {0, 0, 150}}, RoadArt::MainRoad(), 60.0f), 3);
    const Bounds b = DrawnBounds(*map);
    EXPECT_NEAR(b.lo.z, 0.0f, 1e-3f);
    EXPECT_NEAR(b.hi.z, 150.0f, 1e-3f);
}

TEST(RoadArtMesh, ResampleKeepsEndsAndSpacing) {
    // The path is 5 long, so a spacing of 1 gives 5 + 1 points at z = 0 to 5. The corner at 2.5 is
    // no multiple of the spacing, so distance has to carry over it: z = 3 lies half a unit into
    // the next stretch. The repeated point adds no length and must not add a sample.
    const auto points = RoadArt::Resample({{0, 0, 0}, {0, 0, 2.5f}, {0, 0, 2.5f}, {0, 0, 5}}, 1.0f);
    ASSERT_EQ(points.size(), 6u);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(points[i].z, static_cast<float>(i), 1e-4f);
}

TEST(RoadItemArt, EveryKindDressesAndMovingKindsMoveInPhase) {
    eng::Engine engine;
    for (int i = 0; i < EnumCount<MapObjectType>(); ++i) {
        const auto type = static_cast<MapObjectType>(i);
        SCOPED_TRACE(EnumName(type));
        eng::GameObject* root = engine.CreateGameObject("Item");
        const bool drawn = ItemArt::DressMapObject(*root, type);
        // The kinds that get no model of their own, for which DressMapObject returns false. The
        // range comparison depends on the order of the enum, so a visible kind inserted between
        // those two values would be expected to be invisible.
        const bool invisibleKind =
            type == MapObjectType::End_Of_Road || type == MapObjectType::tripath_switch ||
            (type >= MapObjectType::Vang_do_xanh && type <= MapObjectType::green_red);
        EXPECT_EQ(drawn, !invisibleKind);
        if (drawn) {
            const Bounds b = DrawnBounds(*root);
            EXPECT_GT(b.triangles, 0u);
            EXPECT_GT(b.hi.y, 0.0f);
            EXPECT_LT(b.hi.x - b.lo.x, 8.5f);
            for (eng::MeshRenderer* r : root->GetComponentsInChildren<eng::MeshRenderer>())
                ExpectFacesOutward(*r->mesh);
        }
    }

    // Two spinners a quarter cycle apart stay a quarter cycle apart.
    auto spinner = [&](float cycle) {
        eng::GameObject* root = engine.CreateGameObject("Spinner");
        // The phase is set on the Animator before dressing. The turning is then read from the
        // "Model" child, not from the root.
        root->AddComponent<eng::Animator>()->SetFloat("cycle", cycle);
        ItemArt::DressMapObject(*root, MapObjectType::gay_xoay);
        return root->transform()->Find("Model")->gameObject();
    };
    eng::GameObject* a = spinner(0.0f);
    eng::GameObject* b = spinner(0.25f);
    engine.Tick(1.0f / 60);
    const eng::Quaternion a0 = a->transform()->GetLocalRotation();
    // A quarter of a cycle is 0.25 * 360 = 90 degrees. It is checked now and again after 30 more
    // ticks, so a difference in speed between the two would show as drift.
    EXPECT_NEAR(AngleBetween(a0, b->transform()->GetLocalRotation()), 90.0f, 3.0f);
    for (int f = 0; f < 30; ++f) engine.Tick(1.0f / 60);
    // Shows that the spinner really turns; two models standing still 90 degrees apart would pass
    // the phase checks alone.
    EXPECT_GT(AngleBetween(a0, a->transform()->GetLocalRotation()), 45.0f);
    EXPECT_NEAR(
        AngleBetween(a->transform()->GetLocalRotation(), b->transform()->GetLocalRotation()), 90.0f,
        3.0f);
}

TEST(RoadItemArt, DressingKeepsTheRenderersTheBehaviourTints) {
    eng::Engine engine;
    eng::GameObject* gate = engine.CreateGameObject("Gate");
    eng::GameObject* left = engine.CreateGameObject("Left Glass", gate->transform());
    auto glass = eng::Material::Create("Gate Glass", eng::Color::white, true, true);
    auto* leftRenderer = left->AddComponent<eng::MeshRenderer>(eng::Mesh::Box({1, 1, 1}), glass);
    left->transform()->SetLocalScale({3, 3, 3});
    ItemArt::DressScoreGate(*gate);
    // The gate's existing renderer and material must survive, so that a reference taken before
    // dressing still tints what is seen. Only the mesh is swapped, and the scale of 3 goes back to
    // 1 along with it.
    EXPECT_EQ(left->GetComponent<eng::MeshRenderer>(), leftRenderer);
    EXPECT_EQ(leftRenderer->material, glass);
    EXPECT_NE(leftRenderer->mesh->name, "Box");
    EXPECT_EQ(left->transform()->GetLocalScale(), Vector3(1, 1, 1));

    eng::GameObject* row = engine.CreateGameObject("Row");
    for (const char* tag : {Tags::TAG_ORB_YELLOW, Tags::TAG_ORB_RED}) {
        eng::GameObject* orb = engine.CreateGameObject("Orb", row->transform());
        orb->SetTag(tag);
        // Both orbs start with the same material and equal spheres, so only their tags can lead to
        // different gems.
        orb->AddComponent<eng::MeshRenderer>(eng::Mesh::Sphere(0.45f), glass);
    }
    EXPECT_TRUE(ItemArt::DressMapObject(*row, MapObjectType::vang_xanh_do));
    engine.Tick(1.0f / 60);  // the orbs' plain renderers give way to their gems'
    const auto orbs = row->GetComponentsInChildren<eng::MeshRenderer>();
    ASSERT_EQ(orbs.size(), 2u);
    EXPECT_NE(orbs[0]->mesh, orbs[1]->mesh);  // yellow and red
}

TEST(BlockFieldArt, BlocksKeepTheFieldMaterialAndStandOnTheirNode) {
    eng::Engine engine;
    // One material for both blocks; each must still hold this same object after dressing, not a
    // copy.
    auto fieldLook = eng::Material::Create("BreakBlock", eng::Color::white);
    for (bool tall : {false, true}) {
        eng::GameObject* block = engine.CreateGameObject("Block");
        eng::GameObject* model = engine.CreateGameObject("Model", block->transform());
        auto* r = model->AddComponent<eng::MeshRenderer>(eng::Mesh::Box({1, 1, 1}), fieldLook);
        const Vector3 size = tall ? Vector3(1.6f, 2.2f, 1.0f) : Vector3(1.6f, 1.0f, 1.0f);
        BlockArt::DressBlock(*block, size, tall);
        EXPECT_EQ(r->material, fieldLook);
        ExpectFacesOutward(*r->mesh);
        const Bounds b = DrawnBounds(*block);
        EXPECT_NEAR(b.lo.y, 0.0f, 1e-3f);
        // A tall block reaches 0.26 above its nominal size, 2.2 + 0.26 = 2.46, while a low one
        // ends at its size, 1.0.
        EXPECT_NEAR(b.hi.y, tall ? size.y + 0.26f : size.y, 0.02f);
        EXPECT_NEAR(b.hi.x - b.lo.x, size.x + 0.02f, 0.03f);
    }
}

TEST(SkySchemeData, ShippedFileMatchesEveryBackgroundAndBadEntriesKeepTheBuiltInLook) {
    std::vector<std::string> errors;
    std::ifstream file(std::string(SUMBALL_TEST_DATA_DIR) + "/" + SkySchemes::kFile);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, so this stops the test there instead
    // of letting the parser report a confusing error.
    ASSERT_FALSE(text.empty());
    const auto shipped = SkySchemes::Parse(text, &errors);
    // The message is evaluated only when the expectation fails, and then the list has at least one
    // entry, so front() is valid.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(shipped.size(), static_cast<size_t>(EnumCount<BackgroundColor>()));
    // Dark is darker than Bright overhead.
    EXPECT_LT(shipped[1].sky.top.r + shipped[1].sky.top.g + shipped[1].sky.top.b,
              shipped[0].sky.top.r + shipped[0].sky.top.g + shipped[0].sky.top.b);

    errors.clear();
    const auto broken =
        SkySchemes::Parse(R"({"schemes": [{"top": "#000000"}, {"top": "nope", "horizon": "#000000",
        "bottom": "#000000", "fogNear": "#000000", "fogFar": "#000000", "ambient": "#000000"}]})",
                          &errors);
    // The text holds two schemes, yet the result has all five: entries that are missing or cannot
    // be used are filled from the defaults, so callers can index by any background.
    ASSERT_EQ(broken.size(), 5u);
    EXPECT_EQ(broken[0].sky, SkySchemes::Defaults()[0].sky);
    EXPECT_EQ(broken[1].sky, SkySchemes::Defaults()[1].sky);
    EXPECT_GE(errors.size(), 3u);  // count, missing keys, bad colour
    errors.clear();
    // Text that is deeply nested and mostly left unclosed is rejected as a whole with one error,
    // rather than one for each scheme it fails to supply.
    SkySchemes::Parse("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]",
                      &errors);
    EXPECT_EQ(errors.size(), 1u);

    eng::Engine engine;
    SkySchemes::Apply(engine, BackgroundColor::Orange);
    const eng::RenderSettings& look = eng::RenderSettings::Of(engine);
    EXPECT_TRUE(look.fog);
    EXPECT_EQ(look.skybox, SkySchemes::Current(engine)[4].sky);
}

TEST(ConfiguredModelArt, ConfigEntriesDressByTemplateName) {
    eng::Engine engine;
    auto dress = [&](const char* id, const char* name, nlohmann::ordered_json settings) {
        eng::GameObject* o = engine.CreateGameObject(id);
        // The name picks the kind of dressing and the id picks the item within it. Both must be
        // known, as the last two calls show: an unknown name and an unknown id each return false.
        TemplateDesc desc{id, name, std::move(settings)};
        const bool dressed = ArtLibrary::DressModel(*o, desc);
        return std::make_pair(dressed, o);
    };
    auto [ball, ballObject] = dress("Ball4", "Ball", {{"skin", 4}, {"color", "#48F267"}});
    EXPECT_TRUE(ball);
    // Same pointer, so a ball dressed from configuration shares its mesh with one requested
    // directly by skin and colour.
    EXPECT_EQ(ballObject->GetComponentInChildren<eng::MeshRenderer>()->mesh,
              BallSkins::Mesh(BallId::Ball4, eng::Color::FromHex("#48F267")));
    auto [trail, trailObject] = dress("Ball2", "Trail", {{"color", "#FF0000"}, {"time", 0.5}});
    EXPECT_TRUE(trail);
    ASSERT_NE(trailObject->GetComponent<eng::TrailRenderer>(), nullptr);
    EXPECT_FLOAT_EQ(trailObject->GetComponent<eng::TrailRenderer>()->time, 0.5f);
    auto [runner, runnerObject] = dress("witch", "Costume", {{"style", 21}});
    EXPECT_TRUE(runner);
    EXPECT_NE(runnerObject->GetComponent<CharacterAnimator>(), nullptr);
    EXPECT_FALSE(dress("Ball1", "Unknown", {}).first);
    EXPECT_FALSE(dress("nobody", "Costume", {}).first);
}

namespace {

// Models built for one picture are let go once nothing shows them; what is still shown, or was
// not asked about, stays; and the next runner of that costume is built again in full.
TEST(ArtCacheRelease, LetsGoOnlyOfListedMeshesNothingShowsAndTheyAreBuiltAgain) {
    eng::Engine engine;
    ArtCache& cache = ArtCache::Of(engine);
    auto cube = [] { return eng::Mesh::Box({1, 1, 1}); };
    // This reference is a second owner besides the cache, which is what makes the mesh count as
    // still in use.
    const eng::MeshRef held = cache.Mesh("held", cube);
    cache.Mesh("dropped", cube);
    cache.Mesh("unlisted", cube);
    // Exactly one is released: "held" has another owner, "never_built" is not in the cache and is
    // passed over, and "unlisted" stays although nothing else holds it, because it was not named.
    EXPECT_EQ(cache.ReleaseUnused({"held", "dropped", "never_built"}), 1u);
    EXPECT_TRUE(cache.HasMesh("held"));
    EXPECT_FALSE(cache.HasMesh("dropped"));
    EXPECT_TRUE(cache.HasMesh("unlisted"));

    auto runnerTriangles = [](eng::GameObject& runner) {
        size_t triangles = 0;
        for (auto* r : runner.GetComponentsInChildren<eng::MeshRenderer>(true))
            if (r->mesh) triangles += r->mesh->TriangleCount();
        return triangles;
    };
    // Taken before dressing so that the keys added by the runner can be found as the difference
    // between the two lists.
    const std::vector<std::string> before = cache.MeshKeys();
    eng::GameObject* first = engine.CreateGameObject("Runner");
    CostumeCharacters::DressRunner(*first, ItemId::Zombie);
    std::vector<std::string> built;
    for (const std::string& key : cache.MeshKeys())
        if (std::find(before.begin(), before.end(), key) == before.end()) built.push_back(key);
    ASSERT_FALSE(built.empty());
    const size_t triangles = runnerTriangles(*first);
    ASSERT_GT(triangles, 0u);
    // The shapes it was put together from go at once; what the runner shows stays.
    cache.ReleaseUnused(built);
    for (auto* r : first->GetComponentsInChildren<eng::MeshRenderer>(true))
        EXPECT_TRUE(cache.HasMesh(r->mesh->name)) << r->mesh->name;
    engine.Destroy(first);
    // The runner's hold on its meshes has to end before the second release; until then they would
    // count as shown and stay in the cache.
    engine.Tick(1.0f / 60);
    cache.ReleaseUnused(built);
    for (const std::string& key : built) EXPECT_FALSE(cache.HasMesh(key)) << key;
    eng::GameObject* again = engine.CreateGameObject("Runner");
    CostumeCharacters::DressRunner(*again, ItemId::Zombie);
    EXPECT_EQ(runnerTriangles(*again), triangles);
}

}  // namespace
