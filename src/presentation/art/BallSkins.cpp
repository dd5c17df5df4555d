/*
 * Paints the ball skins as meshes of simple coloured shapes and makes a dressed ball roll as it
 * travels. Dress clears the holder, hangs a joint at the ball's centre, gives it the cached mesh
 * for the skin and colour, and adds a BallRoll to that joint. BuildSkin works only in the ball's
 * own space, centred on the origin with radius 0.5, so placing and turning are left to the joint.
 * BallRoll keeps the last world position between frames and turns the joint by the ground covered
 * since then.
 */
#include "presentation/art/BallSkins.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtPalette.h"

namespace {

using ArtPalette::Rgb;
using eng::Color;
using eng::Vector3;

// Matches the shipped game configuration, so a build without it looks the same.
constexpr std::array<unsigned, 11> kDefaultColors{0xF24848, 0xF2A548, 0xE2F248, 0x86F248,
                                                  0x48F267, 0x48F2C4, 0x48C4F2, 0x4867F2,
                                                  0x8648F2, 0xE248F2, 0xF248A5};

// Scales the channels towards black and forces alpha to 1: a channel of 0.8 with k 0.55 becomes
// 0.44.
Color Darker(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, 1.0f);
}
// Moves each channel the fraction k of the way to 1, so 0.5 with k 0.6 becomes 0.8 and nothing
// already within range overshoots.
Color Lighter(Color c, float k) {
    return Color(c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1.0f);
}

// Points spread evenly over a sphere (golden-angle spiral), for dots and studs.
Vector3 SpherePoint(int i, int count) {
    // The half step keeps points off the poles: 14 points run from y 0.929 down to -0.929. The
    // count must not be zero.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    // Radius of the sphere's circle at height y, which makes the result a unit vector; the max
    // guards the root against a rounding error below zero.
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = static_cast<float>(i) * 2.39996323f;
    return {r * std::cos(a), y, r * std::sin(a)};
}

// Euler angles (degrees) that turn +y onto the unit direction d.
Vector3 EulerUpTo(Vector3 d) {
    // The tilt away from +y. Rounding can push a unit vector's y just past 1, where acos would
    // give NaN, hence the clamp.
    const float pitch = std::acos(eng::Clamp(d.y, -1.0f, 1.0f)) * eng::kRad2Deg;
    // The heading after the tilt: for d = (1, 0, 0) both pitch and yaw come out as 90.
    const float yaw = std::atan2(d.x, d.z) * eng::kRad2Deg;
    return {pitch, yaw, 0};
}

// A band around the ball: a short tube whose axis is turned by `euler`.
void Band(MeshBuilder& b, Color c, Vector3 euler, float width = 0.14f, float size = 1.03f) {
    // The size of 1.03 is slightly more than the ball's 1, so the band stands just clear of the
    // surface; width runs along the tube's axis.
    b.Add(ArtShapes::Tube(), c, eng::Vec3::zero, euler, {size, width, size});
}

// Ball faces look along -z, so a more negative z is nearer the viewer: the pupils at -0.47 sit in
// front of the whites at -0.43.
void Face(MeshBuilder& b, float eyeSize, bool smile) {
    for (float side : {-1.0f, 1.0f}) {
        b.Add(ArtShapes::Ball(), ArtPalette::eyeWhite, {side * 0.17f, 0.1f, -0.43f}, {},
              Vector3(eyeSize, eyeSize, eyeSize * 0.5f));
        b.Add(ArtShapes::Ball(), ArtPalette::pupil, {side * 0.17f, 0.09f, -0.47f}, {},
              Vector3(eyeSize * 0.55f, eyeSize * 0.55f, eyeSize * 0.3f));
    }
    if (!smile) return;
    for (int i = 0; i < 5; ++i) {
        const float t = (static_cast<float>(i) - 2.0f) / 2.0f;
        const float x = t * 0.16f;
        // With t running from -1 to 1, the middle bead hangs at -0.18 and the outer two at -0.12,
        // which curves the mouth upwards.
        const float y = -0.12f - 0.06f * (1.0f - t * t);
        // Solves the sphere of radius 0.5 (0.25 is its square) for the front z, then moves 0.005
        // outwards. The middle bead lands at about -0.47.
        const float z = -std::sqrt(std::max(0.0f, 0.25f - x * x - y * y)) - 0.005f;
        b.Add(ArtShapes::Ball(), ArtPalette::mouth, {x, y, z}, {}, {0.07f, 0.07f, 0.04f});
    }
}

eng::MeshRef BuildSkin(BallId id, Color main) {
    MeshBuilder b;
    const Color dark = Darker(main, 0.55f);
    const Color light = Lighter(main, 0.6f);
    const Color white = ArtPalette::white;
    switch (id) {
        case BallId::Ball0:  // racing stripe round the rolling direction, with a smile
            b.Add(ArtShapes::Ball(), main);
            // A quarter turn about z lays the tube's axis along x, so the stripe circles the ball
            // in the plane it rolls in when travelling along z.
            Band(b, white, {0, 0, 90}, 0.22f);
            Face(b, 0.16f, true);
            break;
        case BallId::Ball1:  // sport ball: dark seams crossing
            b.Add(ArtShapes::Ball(), main);
            Band(b, dark, {0, 0, 90}, 0.05f);
            Band(b, dark, {90, 0, 0}, 0.05f);
            Band(b, dark, {0, 0, 0}, 0.05f);
            break;
        case BallId::Ball2:  // happy face with rosy cheeks
            b.Add(ArtShapes::Ball(), main);
            Face(b, 0.2f, true);
            for (float side : {-1.0f, 1.0f})
                b.Add(ArtShapes::Ball(), ArtPalette::cheek, {side * 0.3f, -0.05f, -0.38f}, {},
                      {0.1f, 0.07f, 0.05f});
            break;
        case BallId::Ball3:  // polka dots
            b.Add(ArtShapes::Ball(), main);
            for (int i = 0; i < 14; ++i) {
                const Vector3 d = SpherePoint(i, 14);
                // The disc is centred just under the surface at 0.49 and turned so its flat side
                // faces outwards.
                b.Add(ArtShapes::Tube(), white, d * 0.49f, EulerUpTo(d), {0.18f, 0.03f, 0.18f});
            }
            break;
        case BallId::Ball4:  // beach ball: ribs meeting at white caps
            b.Add(ArtShapes::Ball(), main);
            // Pitching by 90 lays each axis flat, so each band passes through both poles; three of
            // them 60 degrees apart make six even ribs.
            for (float yaw : {0.0f, 60.0f, 120.0f}) Band(b, white, {90, yaw, 0}, 0.1f);
            b.Add(ArtShapes::Tube(), light, {0, 0.49f, 0}, {}, {0.3f, 0.03f, 0.3f});
            b.Add(ArtShapes::Tube(), light, {0, -0.49f, 0}, {}, {0.3f, 0.03f, 0.3f});
            break;
        case BallId::Ball5:  // little planet with a tilted ring
            b.Add(ArtShapes::Ball(), main);
            b.Add(ArtShapes::Ring(), light, {}, {0, 0, 22}, {1.55f, 0.5f, 1.55f});
            b.Add(ArtShapes::Ball(), dark, {0.2f, 0.3f, -0.31f}, {}, {0.14f, 0.14f, 0.06f});
            b.Add(ArtShapes::Ball(), dark, {-0.25f, -0.2f, -0.36f}, {}, {0.1f, 0.1f, 0.05f});
            break;
        case BallId::Ball6:  // cut gem
            b.Add(ArtShapes::Gem(), main, {}, {}, {1.04f, 1.04f, 1.04f});
            b.Add(ArtShapes::Gem(), light, {0.16f, 0.22f, -0.22f}, {}, {0.14f, 0.14f, 0.14f});
            break;
        case BallId::Ball7:  // studded: short rounded spikes all over
            // The body shrinks to radius 0.46 to leave room for the studs, whose centres sit at
            // 0.5.
            b.Add(ArtShapes::Ball(), main, {}, {}, {0.92f, 0.92f, 0.92f});
            for (int i = 0; i < 16; ++i) {
                const Vector3 d = SpherePoint(i, 16);
                b.Add(ArtShapes::Cone(), light, d * 0.5f, EulerUpTo(d), {0.16f, 0.14f, 0.16f});
            }
            break;
        case BallId::Ball8:  // one big eye and two horns
            b.Add(ArtShapes::Ball(), main);
            b.Add(ArtShapes::Ball(), white, {0, 0.06f, -0.36f}, {}, {0.38f, 0.38f, 0.22f});
            b.Add(ArtShapes::Ball(), ArtPalette::pupil, {0, 0.06f, -0.46f}, {},
                  {0.17f, 0.17f, 0.06f});
            for (float side : {-1.0f, 1.0f})
                b.Add(ArtShapes::Cone(), white, {side * 0.24f, 0.45f, 0}, {0, 0, -side * 25.0f},
                      {0.14f, 0.24f, 0.14f});
            break;
        case BallId::Ball9:  // yarn ball: bands wound at every angle
            b.Add(ArtShapes::Ball(), main);
            for (int i = 0; i < 6; ++i)
                Band(b, light,
                     {static_cast<float>(i) * 31.0f, static_cast<float>(i) * 57.0f, 90.0f}, 0.045f);
            break;
        case BallId::Ball10:  // patchwork: dark patches on a bright ball, a crown star on top
            // The shades swap roles here: the lightened colour is the base and the skin's own
            // colour paints the patches.
            b.Add(ArtShapes::Ball(), light);
            for (int i = 0; i < 12; ++i) {
                const Vector3 d = SpherePoint(i, 12);
                b.Add(ArtShapes::Gem(), main, d * 0.42f, EulerUpTo(d), {0.34f, 0.2f, 0.34f});
            }
            b.Add(ArtShapes::Gem(), ArtPalette::gold, {0, 0.53f, 0}, {}, {0.16f, 0.16f, 0.16f});
            break;
    }
    return b.Build("ball_skin_" + std::string(EnumName(id)));
}

}  // namespace

namespace BallSkins {

Color DefaultColor(BallId id) {
    // The table is indexed by the enum's value, so its order must follow BallId; an id outside it
    // gets white.
    const int i = ToInt(id);
    return i >= 0 && i < static_cast<int>(kDefaultColors.size()) ? Rgb(kDefaultColors[i])
                                                                 : ArtPalette::white;
}

eng::MeshRef Mesh(BallId id, Color color) {
    const std::string key = "ball_skin_" + std::string(EnumName(id)) + color.ToHex();
    return ArtCache::Current().Mesh(key, [&] { return BuildSkin(id, color.WithAlpha(1.0f)); });
}

eng::MeshRef PlainMesh() {
    return ArtCache::Current().Mesh("ball_plain", [] {
        MeshBuilder b;
        b.Add(ArtShapes::Ball(), ArtPalette::white);
        // A soft shine so a rolling plain ball still shows that it turns.
        b.Add(ArtShapes::Tube(), Color(0.85f, 0.85f, 0.9f, 1), {}, {0, 0, 90},
              {1.02f, 0.12f, 1.02f});
        return b.Build("ball_plain");
    });
}

eng::GameObject* Dress(eng::GameObject& holder, BallId id, Color color) {
    ArtParts::ClearArt(holder);
    // The joint sits at the ball's centre because turning the holder instead would swing the ball
    // around its contact point with the road.
    eng::GameObject* roll = ArtParts::Joint(holder, "Ball Roll", {0, 0.5f, 0});
    ArtParts::Add(*roll, "Ball Skin", Mesh(id, color));
    roll->AddComponent<BallRoll>();
    return roll;
}

}  // namespace BallSkins

void BallRoll::Start() {
    // Starting from the present place keeps the distance from the origin out of the first roll.
    // LateUpdate does the same if it runs before this.
    last = transform()->GetPosition();
    hasLast = true;
}

void BallRoll::LateUpdate() {
    eng::Transform* self = transform();
    const Vector3 now = self->GetPosition();
    if (!hasLast) {
        last = now;
        hasLast = true;
        return;
    }
    Vector3 moved = now - last;
    // Stored before the early returns below, so after a jump the next frame measures from the new
    // place and rolling resumes at once.
    last = now;
    // Height does not count: the joint also rises when the ball grows, and that must not turn it.
    moved.y = 0.0f;
    const float distance = glm::length(moved);
    // A jump back to the start of the road is a teleport, not a roll.
    if (distance < 1e-5f || distance > 5.0f) return;
    // The radius in world units, so a bigger ball turns less over the same ground: at scale 2 it
    // is 1, and moving 1 unit turns the ball 1 radian.
    const float r = radius * self->GetLossyScale().y;
    if (r < 1e-4f) return;
    // For travel along +z this gives +x, and a positive turn about +x carries the top of the ball
    // forwards. The length check above keeps the division away from zero.
    const Vector3 axis = glm::normalize(glm::cross(eng::Vec3::up, moved / distance));
    const eng::Quaternion turn = glm::angleAxis(distance / r, axis);
    // Multiplying on the left applies the turn about a world axis, whatever way the ball already
    // faces; normalising stops small errors from building up over a run.
    self->SetRotation(glm::normalize(turn * self->GetRotation()));
}
