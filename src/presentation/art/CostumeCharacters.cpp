/*
 * Builds runner figures, either costumes or walking letters, from coloured shapes and makes them
 * ready to animate. DressRunner settles the style or glyph and the colours from the item and its
 * settings, and turns them into a cache key. Design or BuildLetterParts then fills a Parts with
 * shapes, but only when the key's torso mesh is not cached yet. BuildRig makes the joints in
 * either case and hangs cached or newly built meshes on them. Last come the cache trimming and the
 * Animator and CharacterAnimator components, which need the joints in place.
 */
#include "presentation/art/CostumeCharacters.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtPalette.h"
#include "presentation/art/CharacterAnimator.h"
#include "presentation/art/LetterGlyphs.h"

namespace {

using ArtPalette::Rgb;
using eng::Color;
using eng::Vector3;
namespace S = ArtShapes;

// Matches the leg length: the standard shoe is centred 0.49 below the hip and is 0.12 high, so its
// sole reaches 0.55 down, level with the root.
constexpr float kHipsHeight = 0.55f;
// Measured from the torso joint, which a letter stands on; the eyes are placed as a share of it.
constexpr float kLetterHeight = 1.15f;
// Front to back, centred on the joint, so the front face lies at half of this.
constexpr float kLetterDepth = 0.34f;

// A k of 1 keeps the colour and 0 gives black; alpha comes out as 1 whatever went in.
Color Darker(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, 1.0f);
}
// A k of 0 returns the colour unchanged and 1 gives white.
Color Lighter(Color c, float k) {
    return Color(c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1.0f);
}

// A row of kStyles. Its index is the style number that Design switches on and that the "style"
// setting names, so rows and cases must stay in step: row 7 is the fox and case 7 draws it.
struct Style {
    const char* name;
    // Default main colour as a hex RGB number, used when the settings give no usable "body".
    unsigned body;
    // Default second colour, replaced by the "accent" setting in the same way.
    unsigned accent;
};

// Our own figures, one per costume slot, each with a silhouette of its own.
constexpr std::array<Style, CostumeCharacters::kCostumeCount> kStyles{{
    {"bolt robot", 0x9fb4cc, 0xff6b4a},    {"tabby cat", 0xffa94d, 0x7a4a2a},
    {"cactus kid", 0x5cc96b, 0xff77b4},    {"pond frog", 0x7bdc5a, 0xffe066},
    {"mushroom folk", 0xf2e6d8, 0xe8434e}, {"bunny", 0xf5f0ff, 0xff8fb8},
    {"honey bear", 0xc98a4b, 0xf3d3a2},    {"red fox", 0xff7a2e, 0xffffff},
    {"bucket knight", 0xb8c2d6, 0x4a6cff}, {"pastry chef", 0xffffff, 0x3fa7ff},
    {"bumble bee", 0xffd23a, 0x2b2840},    {"night owl", 0x8a6cd1, 0xffc83d},
    {"deep diver", 0xffb43a, 0x6fd3ff},    {"carrot sprout", 0xff8a2a, 0x4fc96b},
    {"pumpkin head", 0xff9a1f, 0x4a8f3a},  {"horn helm", 0x7a5cff, 0xffd27a},
    {"little dino", 0x49c98a, 0xffe14d},   {"snow buddy", 0xf4f8ff, 0xff4a6a},
    {"pebble golem", 0x9aa0ad, 0x4dfff3},  {"tomato pal", 0xff4a4a, 0x3fbf5a},
    {"moon walker", 0xf7f7ff, 0xff7ad9},   {"star witch", 0x6a3fc9, 0xffd23a},
}};

// Shapes gathered for one figure, each builder in the space of its own joint. There is a single
// arm and a single leg because both sides show the same mesh. On a cache hit the builders stay
// empty.
struct Parts {
    MeshBuilder head, torso, arm, leg;
    // Decides whether BuildRig makes a head joint. It is separate from the head builder being
    // empty, since that is also the case on a cache hit.
    bool hasHead = true;
};

// Figures look along +z, the opposite of the ball faces. A caller can pass ink as the white to get
// small dark eyes.
void Eyes(MeshBuilder& b, float y, float spread, float size, float z,
          Color white = ArtPalette::eyeWhite) {
    for (float side : {-1.0f, 1.0f}) {
        b.Add(S::Ball(), white, {side * spread, y, z}, {}, {size, size, size * 0.6f});
        // The pupil moves forward with the eye's size so that it stays in front: it reaches 0.37
        // of the size, the white only 0.3.
        b.Add(S::Ball(), ArtPalette::pupil, {side * spread, y, z + size * 0.22f}, {},
              Vector3(size * 0.5f, size * 0.55f, size * 0.3f));
    }
}

void Smile(MeshBuilder& b, float y, float z, float width = 0.1f) {
    b.Add(S::Cube(), ArtPalette::mouth, {0, y, z}, {}, {width, 0.025f, 0.02f});
}

// Limbs hang down from their joint at the origin, so turning the joint swings them from the
// shoulder or hip. The two sides share these meshes, so the shapes are kept symmetric in x.
void StandardLimbs(Parts& p, Color arm, Color hand, Color leg, Color shoe) {
    p.arm.Add(S::Pill(), arm, {0, -0.17f, 0}, {}, {0.13f, 0.17f, 0.13f});
    p.arm.Add(S::Ball(), hand, {0, -0.36f, 0}, {}, Vector3(0.15f));
    p.leg.Add(S::Pill(), leg, {0, -0.24f, 0}, {}, {0.16f, 0.22f, 0.16f});
    // Set slightly forward so the toes point along +z. Its lower edge at -0.55 is what kHipsHeight
    // relies on.
    p.leg.Add(S::SoftCube(), shoe, {0, -0.49f, 0.03f}, {}, {0.2f, 0.12f, 0.28f});
}

// Adds the shapes of one style to empty builders. Torso heights count from the hips and head
// heights from the neck, 0.5 above the torso joint. Loops over -1 and 1 mirror a shape, with the
// sign also flipping its tilt. Every style puts something in the torso, which DressRunner relies
// on when it looks for a cached figure.
void Design(int style, Color body, Color accent, Parts& p) {
    const Color dark = Darker(body, 0.6f);
    const Color light = Lighter(body, 0.5f);
    const Color ink = ArtPalette::ink;
    const Color white = ArtPalette::white;
    const Color skin = ArtPalette::skin;
    MeshBuilder& h = p.head;
    MeshBuilder& t = p.torso;
    switch (style) {
        case 0:  // bolt robot: boxy head with a visor and antenna, chest light
            h.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.56f, 0.46f, 0.46f});
            // The layers step outwards so that each shows: the head's front is at 0.23, the
            // visor's at 0.24, and the eye lights are centred at 0.245.
            h.Add(S::Cube(), ink, {0, 0.27f, 0.22f}, {}, {0.42f, 0.14f, 0.04f});
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Ball(), accent, {s * 0.1f, 0.27f, 0.245f}, {}, {0.08f, 0.06f, 0.03f});
            h.Add(S::Tube(), dark, {0, 0.55f, 0}, {}, {0.03f, 0.16f, 0.03f});
            h.Add(S::Ball(), accent, {0, 0.66f, 0}, {}, Vector3(0.1f));
            // A quarter turn about z points these short tubes sideways, and 0.3 puts them on the
            // sides of a head 0.56 wide.
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Tube(), dark, {s * 0.3f, 0.25f, 0}, {0, 0, 90}, {0.12f, 0.06f, 0.12f});
            t.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.5f, 0.5f, 0.34f});
            t.Add(S::SoftCube(), dark, {0, 0.28f, 0.16f}, {}, {0.28f, 0.22f, 0.04f});
            t.Add(S::Ball(), accent, {0, 0.3f, 0.18f}, {}, {0.09f, 0.09f, 0.04f});
            StandardLimbs(p, dark, accent, dark, ink);
            break;
        case 1:  // tabby cat: pointed ears, stripes, a curled tail
            h.Add(S::Ball(), body, {0, 0.26f, 0}, {}, {0.6f, 0.52f, 0.52f});
            for (float s : {-1.0f, 1.0f}) {
                // The negated tilt leans each ear's tip away from the middle; the pink cone after
                // it sits 0.03 further forward to show as the inner ear.
                h.Add(S::Cone(), body, {s * 0.18f, 0.52f, 0}, {0, 0, -s * 18.0f},
                      {0.18f, 0.2f, 0.12f});
                h.Add(S::Cone(), ArtPalette::cheek, {s * 0.18f, 0.5f, 0.03f}, {0, 0, -s * 18.0f},
                      {0.1f, 0.12f, 0.06f});
                // Two whiskers a side, at 0.2 and 0.25, tilted 5 degrees apart from level so that
                // they fan out towards their ends.
                for (float k : {0.0f, 1.0f})
                    h.Add(S::Cube(), ink, {s * 0.31f, 0.2f + k * 0.05f, 0.18f},
                          {0, 0, s * (k * 10.0f - 5.0f)}, {0.14f, 0.01f, 0.01f});
            }
            h.Add(S::Cube(), accent, {0, 0.5f, 0.05f}, {}, {0.05f, 0.03f, 0.3f});
            Eyes(h, 0.3f, 0.12f, 0.12f, 0.22f);
            h.Add(S::Ball(), ArtPalette::cheek, {0, 0.21f, 0.26f}, {}, {0.06f, 0.04f, 0.04f});
            t.Add(S::Ball(), body, {0, 0.22f, 0}, {}, {0.46f, 0.52f, 0.36f});
            // At these heights the oval body is itself about 0.44 wide, so the discs show only as
            // thin stripes around it.
            for (float y : {0.15f, 0.3f})
                t.Add(S::Tube(), accent, {0, y, 0}, {}, {0.44f, 0.04f, 0.34f});
            t.Add(S::Pill(), body, {0, 0.16f, -0.26f}, {55, 0, 0}, {0.08f, 0.16f, 0.08f});
            t.Add(S::Ball(), accent, {0, 0.3f, -0.38f}, {}, Vector3(0.11f));
            StandardLimbs(p, body, white, body, white);
            break;
        case 2:  // cactus kid: tall ribbed head with nubs and a flower
            h.Add(S::Pill(), body, {0, 0.3f, 0}, {}, {0.44f, 0.3f, 0.44f});
            for (int i = 0; i < 6; ++i) {
                // Kept in degrees here and converted at each use, because sin and cos take
                // radians.
                const float a = static_cast<float>(i) * 60.0f;
                h.Add(
                    S::Pill(), dark,
                    {0.2f * std::sin(a * eng::kDeg2Rad), 0.3f, 0.2f * std::cos(a * eng::kDeg2Rad)},
                    {}, {0.03f, 0.25f, 0.03f});
            }
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Pill(), body, {s * 0.27f, 0.33f, 0}, {0, 0, -s * 30.0f},
                      {0.1f, 0.08f, 0.1f});
            // Five petals 72 degrees apart make a ring on top of the head, with the gold centre
            // set 0.02 higher.
            for (int i = 0; i < 5; ++i) {
                const float a = static_cast<float>(i) * 72.0f * eng::kDeg2Rad;
                h.Add(S::Ball(), accent, {0.07f * std::sin(a), 0.62f, 0.07f * std::cos(a)}, {},
                      {0.1f, 0.05f, 0.1f});
            }
            h.Add(S::Ball(), ArtPalette::gold, {0, 0.64f, 0}, {}, Vector3(0.06f));
            Eyes(h, 0.36f, 0.09f, 0.09f, 0.2f);
            Smile(h, 0.24f, 0.22f, 0.08f);
            t.Add(S::Tube(), ArtPalette::wood, {0, 0.2f, 0}, {}, {0.46f, 0.4f, 0.46f});
            t.Add(S::Tube(), ArtPalette::woodDark, {0, 0.42f, 0}, {}, {0.5f, 0.06f, 0.5f});
            StandardLimbs(p, body, body, ArtPalette::woodDark, ArtPalette::woodDark);
            break;
        case 3:  // pond frog: wide flat head, eyes on top, wide grin
            h.Add(S::Ball(), body, {0, 0.2f, 0}, {}, {0.66f, 0.4f, 0.5f});
            // The eyes are built here instead of by Eyes because they sit on bulges. The fronts of
            // bulge, white and pupil lie at 0.15, 0.16 and 0.18.
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Ball(), body, {s * 0.17f, 0.4f, 0.05f}, {}, Vector3(0.2f));
                h.Add(S::Ball(), white, {s * 0.17f, 0.42f, 0.12f}, {}, {0.14f, 0.14f, 0.08f});
                h.Add(S::Ball(), ink, {s * 0.17f, 0.42f, 0.16f}, {}, {0.07f, 0.09f, 0.04f});
            }
            h.Add(S::Cube(), ArtPalette::mouth, {0, 0.15f, 0.24f}, {0, 0, 0},
                  {0.36f, 0.03f, 0.03f});
            t.Add(S::Ball(), body, {0, 0.22f, 0}, {}, {0.5f, 0.5f, 0.4f});
            t.Add(S::Ball(), accent, {0, 0.2f, 0.1f}, {}, {0.36f, 0.36f, 0.24f});
            StandardLimbs(p, body, body, body, dark);
            break;
        case 4:  // mushroom folk: a big spotted cap over a pale face
            // The face uses the fixed skin colour; the style's body colour goes to the stem and
            // limbs, and the accent to the cap.
            h.Add(S::Ball(), ArtPalette::skin, {0, 0.18f, 0}, {}, {0.42f, 0.4f, 0.4f});
            h.Add(S::Ball(), accent, {0, 0.42f, 0}, {}, {0.84f, 0.42f, 0.84f});
            for (int i = 0; i < 7; ++i) {
                // 51.4 is close to 360 / 7, which spaces the seven spots evenly around the cap.
                const float a = static_cast<float>(i) * 51.4f * eng::kDeg2Rad;
                // Odd spots sit further out and 0.06 lower than even ones, stepping down with the
                // dome.
                const float r = i % 2 ? 0.28f : 0.18f;
                h.Add(S::Ball(), white,
                      {r * std::sin(a), 0.55f + (i % 2 ? -0.04f : 0.02f), r * std::cos(a)}, {},
                      {0.12f, 0.06f, 0.12f});
            }
            // At height 0.33 the cap is about 0.76 across, so this 0.8 disc shows as a pale rim.
            h.Add(S::Tube(), light, {0, 0.33f, 0}, {}, {0.8f, 0.03f, 0.8f});
            Eyes(h, 0.18f, 0.08f, 0.08f, 0.18f);
            Smile(h, 0.09f, 0.2f, 0.06f);
            t.Add(S::Tube(), body, {0, 0.24f, 0}, {}, {0.4f, 0.48f, 0.36f});
            t.Add(S::Tube(), accent, {0, 0.06f, 0}, {}, {0.44f, 0.1f, 0.4f});
            StandardLimbs(p, body, body, body, Darker(accent, 0.6f));
            break;
        case 5:  // bunny: tall ears, buck teeth, a puff tail
            h.Add(S::Ball(), body, {0, 0.25f, 0}, {}, {0.52f, 0.5f, 0.48f});
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Pill(), body, {s * 0.1f, 0.66f, -0.02f}, {0, 0, -s * 8.0f},
                      {0.12f, 0.2f, 0.08f});
                // The inner ear is smaller and 0.04 further forward, with the same tilt, so it
                // stays inside the ear's outline.
                h.Add(S::Pill(), accent, {s * 0.1f, 0.66f, 0.02f}, {0, 0, -s * 8.0f},
                      {0.07f, 0.16f, 0.05f});
            }
            Eyes(h, 0.3f, 0.11f, 0.1f, 0.2f);
            h.Add(S::Ball(), accent, {0, 0.21f, 0.24f}, {}, {0.07f, 0.05f, 0.04f});
            h.Add(S::Cube(), white, {0, 0.13f, 0.23f}, {}, {0.08f, 0.07f, 0.03f});
            t.Add(S::Ball(), body, {0, 0.22f, 0}, {}, {0.44f, 0.5f, 0.36f});
            t.Add(S::Ball(), white, {0, 0.2f, -0.2f}, {}, Vector3(0.16f));
            StandardLimbs(p, body, body, body, accent);
            break;
        case 6:  // honey bear: round ears, muzzle, belly patch
            h.Add(S::Ball(), body, {0, 0.25f, 0}, {}, {0.58f, 0.54f, 0.52f});
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Ball(), body, {s * 0.22f, 0.5f, 0}, {}, {0.18f, 0.18f, 0.1f});
                h.Add(S::Ball(), accent, {s * 0.22f, 0.5f, 0.03f}, {}, {0.1f, 0.1f, 0.06f});
            }
            // The muzzle comes forward to 0.28, and the nose is centred right there so half of it
            // stands out.
            h.Add(S::Ball(), accent, {0, 0.17f, 0.2f}, {}, {0.26f, 0.18f, 0.16f});
            h.Add(S::Ball(), ink, {0, 0.21f, 0.28f}, {}, {0.08f, 0.05f, 0.04f});
            Eyes(h, 0.32f, 0.11f, 0.08f, 0.22f, ink);
            t.Add(S::Ball(), body, {0, 0.23f, 0}, {}, {0.52f, 0.54f, 0.42f});
            t.Add(S::Ball(), accent, {0, 0.2f, 0.12f}, {}, {0.32f, 0.34f, 0.2f});
            StandardLimbs(p, body, dark, body, dark);
            break;
        case 7:  // red fox: pointed snout and ears, white-tipped brush tail
            h.Add(S::Ball(), body, {0, 0.25f, 0}, {}, {0.52f, 0.48f, 0.48f});
            // Pitching by 90 turns the cone's tip from up to forwards. Centred at 0.3 and 0.22
            // long, it ends at 0.41, where the nose ball sits.
            h.Add(S::Cone(), body, {0, 0.2f, 0.3f}, {90, 0, 0}, {0.24f, 0.22f, 0.2f});
            h.Add(S::Ball(), ink, {0, 0.2f, 0.42f}, {}, Vector3(0.06f));
            h.Add(S::Ball(), accent, {0, 0.15f, 0.2f}, {}, {0.3f, 0.14f, 0.2f});
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Cone(), body, {s * 0.16f, 0.55f, 0}, {0, 0, -s * 12.0f},
                      {0.16f, 0.26f, 0.1f});
                // The dark tip is moved up along the ear's own 12 degree lean, which is why x
                // grows from 0.16 to 0.176 as y rises.
                h.Add(S::Cone(), ink, {s * 0.176f, 0.64f, 0.01f}, {0, 0, -s * 12.0f},
                      {0.07f, 0.08f, 0.05f});
            }
            Eyes(h, 0.32f, 0.12f, 0.08f, 0.21f);
            t.Add(S::Ball(), body, {0, 0.23f, 0}, {}, {0.42f, 0.5f, 0.36f});
            t.Add(S::Ball(), accent, {0, 0.3f, 0.1f}, {}, {0.24f, 0.28f, 0.2f});
            t.Add(S::Pill(), body, {0, 0.16f, -0.3f}, {60, 0, 0}, {0.16f, 0.2f, 0.16f});
            t.Add(S::Ball(), accent, {0, 0.3f, -0.5f}, {60, 0, 0}, {0.15f, 0.18f, 0.15f});
            StandardLimbs(p, body, ink, ink, ink);
            break;
        case 8:  // bucket knight: a tall helm with a slit and plume, a shield on the chest
            h.Add(S::Tube(), body, {0, 0.27f, 0}, {}, {0.5f, 0.56f, 0.5f});
            h.Add(S::Ball(), body, {0, 0.55f, 0}, {}, {0.5f, 0.2f, 0.5f});
            h.Add(S::Cube(), ink, {0, 0.32f, 0.245f}, {}, {0.34f, 0.05f, 0.03f});
            // The upright slit hangs from just under the eye slit, and the two together read as a
            // T on the helm's front.
            h.Add(S::Cube(), ink, {0, 0.22f, 0.245f}, {}, {0.05f, 0.16f, 0.03f});
            // Each plume ball is 0.05 higher and 0.06 further back than the one before, so the
            // last is at y 0.83 and z -0.18.
            for (int i = 0; i < 4; ++i)
                h.Add(S::Ball(), accent,
                      {0, 0.68f + 0.05f * static_cast<float>(i), -0.06f * static_cast<float>(i)},
                      {}, {0.1f, 0.12f, 0.16f});
            t.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.48f, 0.5f, 0.34f});
            // Shield and cross step outwards from the chest's front at 0.17, the shield reaching
            // 0.195 and the gold bar 0.21.
            t.Add(S::SoftCube(), accent, {0, 0.26f, 0.17f}, {}, {0.28f, 0.32f, 0.05f});
            t.Add(S::Cube(), ArtPalette::gold, {0, 0.28f, 0.2f}, {}, {0.05f, 0.2f, 0.02f});
            StandardLimbs(p, body, dark, body, dark);
            break;
        case 9:  // pastry chef: a puffed hat, twirled moustache, apron
            h.Add(S::Ball(), skin, {0, 0.24f, 0}, {}, {0.52f, 0.5f, 0.48f});
            h.Add(S::Tube(), white, {0, 0.54f, 0}, {}, {0.4f, 0.16f, 0.4f});
            // Four large balls on a small ring overlap into one puffed top.
            for (int i = 0; i < 4; ++i) {
                const float a = static_cast<float>(i) * 90.0f * eng::kDeg2Rad;
                h.Add(S::Ball(), white, {0.1f * std::sin(a), 0.68f, 0.1f * std::cos(a)}, {},
                      Vector3(0.24f));
            }
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Pill(), ArtPalette::woodDark, {s * 0.07f, 0.16f, 0.24f}, {0, 0, s * 70.0f},
                      {0.04f, 0.05f, 0.04f});
            Eyes(h, 0.28f, 0.1f, 0.07f, 0.21f, ink);
            h.Add(S::Ball(), ArtPalette::cheek, {0, 0.22f, 0.26f}, {}, Vector3(0.07f));
            t.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.48f, 0.5f, 0.36f});
            // The apron is a thin sheet centred on the chest's front face, so half its thickness
            // stands out.
            t.Add(S::Cube(), accent, {0, 0.18f, 0.18f}, {}, {0.34f, 0.34f, 0.02f});
            t.Add(S::Tube(), accent, {0, 0.46f, 0}, {90, 0, 0}, {0.1f, 0.4f, 0.1f});
            StandardLimbs(p, body, skin, ink, ink);
            break;
        case 10:  // bumble bee: stripes, antennae and see-through wings
            h.Add(S::Ball(), body, {0, 0.25f, 0}, {}, Vector3(0.54f));
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Tube(), accent, {s * 0.1f, 0.58f, 0}, {0, 0, -s * 20.0f},
                      {0.025f, 0.2f, 0.025f});
                h.Add(S::Ball(), accent, {s * 0.14f, 0.68f, 0}, {}, Vector3(0.08f));
            }
            Eyes(h, 0.28f, 0.12f, 0.12f, 0.2f);
            Smile(h, 0.14f, 0.25f);
            t.Add(S::Ball(), body, {0, 0.22f, 0}, {}, {0.5f, 0.52f, 0.44f});
            for (float y : {0.1f, 0.27f})
                t.Add(S::Tube(), accent, {0, y, 0}, {}, {0.5f, 0.08f, 0.44f});
            for (float s : {-1.0f, 1.0f})
                t.Add(S::Ball(), Lighter(white, 0.0f), {s * 0.2f, 0.42f, -0.22f},
                      {0, s * 30.0f, s * 30.0f}, {0.34f, 0.2f, 0.04f});
            // A pitch of -100 points the sting backwards and slightly down.
            t.Add(S::Cone(), accent, {0, 0.14f, -0.24f}, {-100, 0, 0}, {0.08f, 0.12f, 0.08f});
            StandardLimbs(p, accent, accent, accent, accent);
            break;
        case 11:  // night owl: ear tufts, ringed eyes, beak, wing arms
            h.Add(S::Ball(), body, {0, 0.25f, 0}, {}, {0.58f, 0.5f, 0.5f});
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Cone(), dark, {s * 0.2f, 0.52f, 0}, {0, 0, -s * 30.0f},
                      {0.12f, 0.18f, 0.1f});
                // A wider, flatter disc behind each eye: 0.2 across against the eye's 0.14,
                // leaving a coloured ring around it.
                h.Add(S::Ball(), accent, {s * 0.12f, 0.3f, 0.2f}, {}, {0.2f, 0.2f, 0.08f});
            }
            Eyes(h, 0.3f, 0.12f, 0.14f, 0.23f);
            // Turned over by 180 so the cone's tip points down as a beak.
            h.Add(S::Cone(), ArtPalette::gold, {0, 0.2f, 0.26f}, {180, 0, 0},
                  {0.07f, 0.09f, 0.06f});
            t.Add(S::Ball(), body, {0, 0.23f, 0}, {}, {0.5f, 0.54f, 0.42f});
            t.Add(S::Ball(), light, {0, 0.2f, 0.12f}, {}, {0.32f, 0.38f, 0.2f});
            // The owl makes its own limbs: a wing is a ball flattened to 0.1 in x but 0.24 deep.
            p.arm.Add(S::Ball(), dark, {0, -0.18f, 0}, {}, {0.1f, 0.38f, 0.24f});
            p.leg.Add(S::Pill(), ArtPalette::gold, {0, -0.24f, 0}, {}, {0.08f, 0.22f, 0.08f});
            // The foot's lower edge is at -0.54, close to the -0.55 of the standard shoe, so the
            // owl stands at ground level as well.
            p.leg.Add(S::Ball(), ArtPalette::gold, {0, -0.5f, 0.06f}, {}, {0.18f, 0.08f, 0.24f});
            break;
        case 12:  // deep diver: round helmet with a porthole, air tank on the back
            h.Add(S::Ball(), body, {0, 0.27f, 0}, {}, Vector3(0.62f));
            // The tube's axis is pitched to point forwards, so its round end faces the viewer as
            // the porthole's frame.
            h.Add(S::Tube(), accent, {0, 0.28f, 0.27f}, {90, 0, 0}, {0.34f, 0.06f, 0.34f});
            h.Add(S::Ball(), ArtPalette::pupil, {0, 0.28f, 0.28f}, {}, {0.28f, 0.28f, 0.06f});
            // The glass comes forward to 0.31, so the eyes are centred there to show in front of
            // it.
            Eyes(h, 0.29f, 0.06f, 0.07f, 0.31f);
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Ball(), ArtPalette::steel, {s * 0.31f, 0.27f, 0}, {}, Vector3(0.1f));
            h.Add(S::Tube(), ArtPalette::steel, {0, 0.6f, 0}, {}, {0.1f, 0.06f, 0.1f});
            t.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.48f, 0.5f, 0.38f});
            for (float s : {-1.0f, 1.0f})
                t.Add(S::Pill(), ArtPalette::steel, {s * 0.1f, 0.3f, -0.24f}, {},
                      {0.14f, 0.13f, 0.14f});
            t.Add(S::Tube(), ArtPalette::steelDark, {0, 0.05f, 0}, {}, {0.5f, 0.08f, 0.4f});
            StandardLimbs(p, body, ArtPalette::steelDark, body, ArtPalette::steelDark);
            break;
        case 13:  // carrot sprout: a tapering body, a leafy top
            h.Add(S::Ball(), body, {0, 0.22f, 0}, {}, {0.5f, 0.46f, 0.46f});
            // The index runs left to right: the first leaf sits at -0.08 and tilts 25 degrees to
            // that side, the middle one is upright, and the last mirrors the first.
            for (int i = 0; i < 3; ++i)
                h.Add(S::Pill(), accent, {0.08f * static_cast<float>(i - 1), 0.55f, 0},
                      {0, 0, 25.0f * static_cast<float>(1 - i)}, {0.08f, 0.14f, 0.05f});
            Eyes(h, 0.26f, 0.1f, 0.09f, 0.2f);
            Smile(h, 0.14f, 0.22f, 0.07f);
            // Upside down, so the body is widest at the shoulders and narrows towards the hips.
            t.Add(S::Cone(), body, {0, 0.22f, 0}, {180, 0, 0}, {0.5f, 0.56f, 0.46f});
            // The creases move forward as they go up, from z 0.182 to 0.208, following the
            // widening body.
            for (float y : {0.12f, 0.26f, 0.38f})
                t.Add(S::Cube(), dark, {0.1f, y, 0.17f + y * 0.1f}, {}, {0.1f, 0.015f, 0.02f});
            StandardLimbs(p, accent, accent, accent, Darker(accent, 0.6f));
            break;
        case 14:  // pumpkin head: ribbed lantern head with carved eyes and a stem
            // Six overlapping lobes around the centre form the head. Every other one is darkened
            // to 88% so the ribs stand out, and they reach 0.3 forward, where the carved face is
            // placed.
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 60.0f * eng::kDeg2Rad;
                h.Add(S::Ball(), i % 2 ? body : Darker(body, 0.88f),
                      {0.12f * std::sin(a), 0.25f, 0.12f * std::cos(a)}, {}, {0.36f, 0.46f, 0.36f});
            }
            h.Add(S::Tube(), accent, {0, 0.52f, 0}, {0, 0, 12}, {0.06f, 0.14f, 0.06f});
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Cone(), ArtPalette::gold, {s * 0.11f, 0.3f, 0.3f}, {90, 0, 0},
                      {0.1f, 0.04f, 0.1f});
            h.Add(S::Cube(), ArtPalette::gold, {0, 0.16f, 0.3f}, {}, {0.22f, 0.04f, 0.04f});
            t.Add(S::SoftCube(), accent, {0, 0.25f, 0}, {}, {0.46f, 0.5f, 0.34f});
            t.Add(S::Cone(), Darker(accent, 0.7f), {0, 0.42f, 0}, {180, 0, 0}, {0.4f, 0.12f, 0.3f});
            StandardLimbs(p, accent, ArtPalette::ink, Darker(accent, 0.7f), ArtPalette::ink);
            break;
        case 15:  // horn helm: a round helmet with curved horns and a braided beard
            h.Add(S::Ball(), skin, {0, 0.22f, 0}, {}, {0.5f, 0.48f, 0.46f});
            // The helmet is wider than the head and centred 0.12 higher, so it covers the top and
            // leaves the face free below the gold rim.
            h.Add(S::Ball(), body, {0, 0.34f, 0}, {}, {0.56f, 0.36f, 0.54f});
            h.Add(S::Tube(), ArtPalette::gold, {0, 0.3f, 0}, {}, {0.58f, 0.05f, 0.56f});
            for (float s : {-1.0f, 1.0f}) {
                h.Add(S::Cone(), white, {s * 0.33f, 0.46f, 0}, {0, 0, -s * 50.0f},
                      {0.1f, 0.24f, 0.1f});
                h.Add(S::Pill(), accent, {s * 0.08f, 0.02f, 0.2f}, {}, {0.07f, 0.09f, 0.06f});
            }
            h.Add(S::Ball(), accent, {0, 0.08f, 0.16f}, {}, {0.34f, 0.18f, 0.2f});
            Eyes(h, 0.22f, 0.1f, 0.07f, 0.21f, ink);
            t.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.5f, 0.5f, 0.36f});
            t.Add(S::Cube(), ArtPalette::woodDark, {0, 0.1f, 0}, {}, {0.52f, 0.07f, 0.38f});
            StandardLimbs(p, body, skin, ArtPalette::woodDark, ArtPalette::woodDark);
            break;
        case 16:  // little dino: long snout, back spikes, a thick tail
            h.Add(S::Ball(), body, {0, 0.25f, 0.04f}, {}, {0.5f, 0.48f, 0.58f});
            h.Add(S::Ball(), body, {0, 0.18f, 0.24f}, {}, {0.4f, 0.3f, 0.36f});
            // The snout ends at z 0.42, so the nostrils at 0.41 sit right at its tip.
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Ball(), ink, {s * 0.07f, 0.22f, 0.41f}, {}, Vector3(0.04f));
            Eyes(h, 0.36f, 0.13f, 0.1f, 0.2f);
            // Each spike is 0.06 lower, 0.1 further back and tilted 20 degrees more than the last,
            // following the back of the head.
            for (int i = 0; i < 3; ++i)
                h.Add(
                    S::Cone(), accent,
                    {0, 0.5f - 0.06f * static_cast<float>(i), -0.1f - 0.1f * static_cast<float>(i)},
                    {-20.0f * static_cast<float>(i), 0, 0}, {0.08f, 0.14f, 0.12f});
            t.Add(S::Ball(), body, {0, 0.23f, 0}, {}, {0.5f, 0.52f, 0.44f});
            t.Add(S::Ball(), accent, {0, 0.2f, 0.12f}, {}, {0.3f, 0.36f, 0.2f});
            for (int i = 0; i < 3; ++i)
                t.Add(S::Cone(), accent, {0, 0.38f - 0.12f * static_cast<float>(i), -0.23f},
                      {-50, 0, 0}, {0.09f, 0.14f, 0.12f});
            // Pitched by -75, so the tail's tip points backwards and a little upwards.
            t.Add(S::Cone(), body, {0, 0.08f, -0.36f}, {-75, 0, 0}, {0.2f, 0.42f, 0.2f});
            StandardLimbs(p, body, body, body, dark);
            break;
        case 17:  // snow buddy: snowball head with a pointy nose, beanie and scarf
            h.Add(S::Ball(), body, {0, 0.25f, 0}, {}, Vector3(0.52f));
            // The nose has a fixed palette colour, so the body and accent settings do not change
            // it.
            h.Add(S::Cone(), ArtPalette::bumper, {0, 0.22f, 0.32f}, {90, 0, 0},
                  {0.07f, 0.16f, 0.07f});
            h.Add(S::Ball(), accent, {0, 0.44f, 0}, {}, {0.5f, 0.3f, 0.5f});
            h.Add(S::Ball(), white, {0, 0.6f, 0}, {}, Vector3(0.12f));
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Ball(), ink, {s * 0.1f, 0.3f, 0.23f}, {}, Vector3(0.06f));
            // Four dots at x -0.09, -0.03, 0.03 and 0.09; the outer two are 0.02 higher, which
            // makes the row smile.
            for (int i = 0; i < 4; ++i)
                h.Add(S::Ball(), ink,
                      {0.06f * static_cast<float>(i) - 0.09f,
                       0.12f + (i == 0 || i == 3 ? 0.02f : 0.0f), 0.24f},
                      {}, Vector3(0.035f));
            t.Add(S::Ball(), body, {0, 0.22f, 0}, {}, {0.56f, 0.54f, 0.5f});
            t.Add(S::Tube(), accent, {0, 0.46f, 0}, {}, {0.42f, 0.08f, 0.42f});
            t.Add(S::Cube(), accent, {0.12f, 0.32f, 0.2f}, {0, 0, 8}, {0.08f, 0.24f, 0.04f});
            for (float y : {0.14f, 0.28f}) t.Add(S::Ball(), ink, {0, y, 0.26f}, {}, Vector3(0.05f));
            p.arm.Add(S::Pill(), ArtPalette::woodDark, {0, -0.17f, 0}, {}, {0.05f, 0.17f, 0.05f});
            // A side twig near the end of the stick. Since both arms share the mesh, it points to
            // +x on both.
            p.arm.Add(S::Pill(), ArtPalette::woodDark, {0.04f, -0.3f, 0}, {0, 0, 35},
                      {0.03f, 0.06f, 0.03f});
            // The legs are stout snowballs, and the boot's lower edge at -0.55 keeps the soles
            // level with the standard shoe.
            p.leg.Add(S::Ball(), body, {0, -0.3f, 0}, {}, {0.22f, 0.44f, 0.24f});
            p.leg.Add(S::Ball(), accent, {0, -0.5f, 0.02f}, {}, {0.2f, 0.1f, 0.26f});
            break;
        case 18:  // pebble golem: faceted stone blocks with glowing eyes
            // The head is turned by 20 degrees and the torso by 10, so their facets do not line
            // up.
            h.Add(S::Gem(), body, {0, 0.25f, 0}, {0, 20, 0}, {0.58f, 0.48f, 0.52f});
            h.Add(S::Gem(), dark, {0.14f, 0.48f, -0.05f}, {}, Vector3(0.16f));
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Cube(), accent, {s * 0.1f, 0.3f, 0.25f}, {}, {0.1f, 0.05f, 0.03f});
            t.Add(S::Gem(), body, {0, 0.25f, 0}, {0, 10, 0}, {0.62f, 0.56f, 0.46f});
            t.Add(S::Gem(), accent, {0.05f, 0.3f, 0.2f}, {}, Vector3(0.12f));
            p.arm.Add(S::Gem(), dark, {0, -0.12f, 0}, {}, {0.18f, 0.22f, 0.18f});
            // The lower stone is wider than the upper one in both arm and leg, which gives the
            // golem heavy hands and feet.
            p.arm.Add(S::Gem(), body, {0, -0.32f, 0}, {}, {0.22f, 0.2f, 0.22f});
            p.leg.Add(S::Gem(), dark, {0, -0.22f, 0}, {}, {0.2f, 0.32f, 0.2f});
            p.leg.Add(S::Gem(), body, {0, -0.46f, 0.03f}, {}, {0.24f, 0.16f, 0.3f});
            break;
        case 19:  // tomato pal: one round body with a leafy crown, no neck
            // The face goes on the torso, so no head joint is made. DressRunner sets the same flag
            // again, because this code is skipped when the mesh is cached.
            p.hasHead = false;
            t.Add(S::Ball(), body, {0, 0.36f, 0}, {}, {0.8f, 0.7f, 0.74f});
            for (int i = 0; i < 5; ++i) {
                // Stays in degrees because it is also the leaf's yaw: each leaf is longest along
                // its own z, and the yaw points that outwards from the stem.
                const float a = static_cast<float>(i) * 72.0f;
                t.Add(
                    S::Ball(), accent,
                    {0.1f * std::sin(a * eng::kDeg2Rad), 0.71f, 0.1f * std::cos(a * eng::kDeg2Rad)},
                    {0, a, 0}, {0.1f, 0.03f, 0.24f});
            }
            t.Add(S::Tube(), accent, {0, 0.76f, 0}, {}, {0.05f, 0.1f, 0.05f});
            // Heights here count from the hips joint and not from a neck, which is why the eyes
            // sit at 0.44 in the torso builder.
            Eyes(t, 0.44f, 0.13f, 0.12f, 0.33f);
            for (float s : {-1.0f, 1.0f})
                t.Add(S::Ball(), ArtPalette::cheek, {s * 0.24f, 0.34f, 0.3f}, {},
                      {0.1f, 0.06f, 0.04f});
            Smile(t, 0.3f, 0.36f, 0.1f);
            StandardLimbs(p, accent, accent, accent, Darker(accent, 0.6f));
            break;
        case 20:  // moon walker: a white suit, a dark bubble visor, a backpack
            h.Add(S::Ball(), body, {0, 0.27f, 0}, {}, Vector3(0.62f));
            // The visor is pushed forward until it reaches 0.32, just past the helmet's 0.31, so
            // only its front shows as a window.
            h.Add(S::Ball(), ArtPalette::pupil, {0, 0.28f, 0.14f}, {}, {0.44f, 0.32f, 0.36f});
            h.Add(S::Ball(), white, {0.1f, 0.34f, 0.31f}, {}, {0.08f, 0.05f, 0.03f});
            h.Add(S::Tube(), accent, {0.2f, 0.55f, 0}, {}, {0.03f, 0.14f, 0.03f});
            t.Add(S::SoftCube(), body, {0, 0.25f, 0}, {}, {0.5f, 0.5f, 0.38f});
            t.Add(S::SoftCube(), ArtPalette::steel, {0, 0.28f, -0.24f}, {}, {0.38f, 0.4f, 0.16f});
            t.Add(S::Cube(), accent, {-0.1f, 0.32f, 0.19f}, {}, {0.12f, 0.08f, 0.02f});
            t.Add(S::Ball(), ArtPalette::orbBlue, {0.1f, 0.32f, 0.19f}, {}, Vector3(0.06f));
            StandardLimbs(p, body, accent, body, ArtPalette::steelDark);
            break;
        case 21:  // star witch: a tall crooked hat with a star, a cape
        // Any other number draws the witch, so a style without a case of its own would still give
        // a complete figure.
        default:
            h.Add(S::Ball(), skin, {0, 0.24f, 0}, {}, {0.5f, 0.48f, 0.46f});
            h.Add(S::Tube(), body, {0, 0.42f, 0}, {}, {0.84f, 0.04f, 0.84f});
            h.Add(S::Cone(), body, {0, 0.66f, -0.02f}, {-8, 0, 0}, {0.46f, 0.46f, 0.46f});
            // The band is 0.47 across against the hat's 0.46 at the base, so it stays visible
            // around the cone.
            h.Add(S::Tube(), accent, {0, 0.47f, 0}, {}, {0.47f, 0.06f, 0.47f});
            h.Add(S::Gem(), accent, {0, 0.6f, 0.18f}, {}, Vector3(0.1f));
            for (float s : {-1.0f, 1.0f})
                h.Add(S::Pill(), ArtPalette::mouth, {s * 0.24f, 0.18f, -0.06f}, {},
                      {0.1f, 0.14f, 0.1f});
            Eyes(h, 0.27f, 0.1f, 0.08f, 0.21f);
            Smile(h, 0.15f, 0.22f, 0.07f);
            t.Add(S::Cone(), body, {0, 0.26f, 0}, {}, {0.56f, 0.56f, 0.44f});
            t.Add(S::SoftCube(), Darker(body, 0.7f), {0, 0.24f, -0.22f}, {-6, 0, 0},
                  {0.52f, 0.52f, 0.04f});
            t.Add(S::Ball(), accent, {0, 0.46f, 0.12f}, {}, Vector3(0.07f));
            StandardLimbs(p, body, skin, ink, ink);
            break;
    }
}

// A key that is missing or not a string falls back silently, while a string that does not parse as
// a colour also logs a warning. Either way the caller gets a usable colour.
Color SettingColor(const nlohmann::ordered_json& settings, const char* key, Color fallback) {
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_string()) return fallback;
    if (auto c = Color::TryFromHex(it->get<std::string>())) return *c;
    eng::Log::Warning(std::string("Runner art: \"") + key +
                      "\" is not a colour; using the default");
    return fallback;
}

// The runner meshes BuildRig caches, by part, and how many runners keep theirs in the cache.
constexpr const char* kRunnerParts[] = {"head", "torso", "arm", "leg"};
constexpr size_t kRunnersKept = 4;

// Places the shared rig and the meshes of one runner under `root`.
void BuildRig(eng::GameObject& root, const std::string& key, Parts& p) {
    // The names made here must stay the ones DressRunner hands to KeepRecent, or trimming would
    // miss these meshes.
    auto mesh = [&](const char* part, MeshBuilder& b) {
        const std::string name = key + "_" + part;
        ArtCache& cache = ArtCache::Current();
        // The cache is asked first because an empty builder has two meanings: with a cached mesh
        // it means the shapes were not needed again, and without one it means this figure lacks
        // the part and gets no mesh.
        if (!cache.HasMesh(name) && b.Empty()) return eng::MeshRef();
        return cache.Mesh(name, [&] { return b.Build(name); });
    };
    const eng::MeshRef head = mesh("head", p.head), torso = mesh("torso", p.torso),
                       arm = mesh("arm", p.arm), leg = mesh("leg", p.leg);
    // Joints nest so that a turn carries what hangs from it: the hips move the whole figure, while
    // the torso takes the head and arms along and leaves the legs alone. CharacterAnimator looks
    // joints up by name, so names here and there must change together.
    eng::GameObject* hips = ArtParts::Joint(root, "Hips", {0, kHipsHeight, 0});
    eng::GameObject* torsoJoint = ArtParts::Joint(*hips, "Torso", {0, 0.02f, 0});
    if (torso) ArtParts::Add(*torsoJoint, "Torso Mesh", torso);
    if (p.hasHead) {
        // Sits 1.07 above the root at rest: 0.55 for the hips, 0.02 for the torso and 0.5 for the
        // neck.
        eng::GameObject* headJoint = ArtParts::Joint(*torsoJoint, "Head", {0, 0.5f, 0});
        if (head) ArtParts::Add(*headJoint, "Head Mesh", head);
    }
    // Left is -x. Both sides use the same arm and leg mesh, moved but not mirrored.
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject* a =
            ArtParts::Joint(*torsoJoint, side < 0 ? "Arm L" : "Arm R", {side * 0.29f, 0.42f, 0});
        if (arm) ArtParts::Add(*a, "Arm Mesh", arm);
        eng::GameObject* l =
            ArtParts::Joint(*hips, side < 0 ? "Leg L" : "Leg R", {side * 0.13f, 0, 0});
        if (leg) ArtParts::Add(*l, "Leg Mesh", leg);
    }
}

// Fills the torso, arm and leg builders; the head builder stays empty because the face is part of
// the letter.
void BuildLetterParts(char glyph, Color color, Parts& p) {
    // The glyph is the body: standing on the hips, with a face on its front and limbs in the
    // letter's own darker shade.
    const Color dark = Darker(color, 0.55f);
    p.hasHead = false;
    // The glyph's mesh is made in white and coloured while being added, so the colour given here
    // is the one that shows.
    p.torso.AddMesh(*LetterGlyphs::Mesh(glyph, kLetterHeight, kLetterDepth, eng::Color::white),
                    color, eng::Matrix4(1.0f));
    // Half the depth plus 0.01 gives 0.18, just in front of the letter's face.
    const float eyeZ = kLetterDepth * 0.5f + 0.01f;
    // The eyes sit at 72% of the height, about 0.83 above the torso joint, whatever the glyph's
    // shape.
    Eyes(p.torso, kLetterHeight * 0.72f, 0.15f, 0.13f, eyeZ);
    p.arm.Add(S::Pill(), dark, {0, -0.15f, 0}, {}, {0.1f, 0.15f, 0.1f});
    p.arm.Add(S::Ball(), ArtPalette::white, {0, -0.32f, 0}, {}, Vector3(0.14f));
    p.leg.Add(S::Pill(), dark, {0, -0.24f, 0}, {}, {0.12f, 0.22f, 0.12f});
    // Same size and place as the standard shoe, so letters stand at the same height as costumes.
    p.leg.Add(S::SoftCube(), ArtPalette::white, {0, -0.49f, 0.03f}, {}, {0.2f, 0.12f, 0.28f});
}

}  // namespace

namespace CostumeCharacters {

// Gives an empty string, not null, for a number outside the table, so the -1 that StyleOf returns
// for a letter can be passed straight in.
const char* StyleName(int style) {
    return style >= 0 && style < kCostumeCount ? kStyles[style].name : "";
}

// Costume ids are counted from Squid456 in enum order. Anything outside the run of kCostumeCount
// gives -1, which the functions below take to mean a letter.
int StyleOf(ItemId id) {
    const int i = ToInt(id) - ToInt(ItemId::Squid456);
    return i >= 0 && i < kCostumeCount ? i : -1;
}

// Costumes read their row of kStyles; letters get a computed body colour and a white accent.
Colors DefaultColors(ItemId id) {
    const int style = StyleOf(id);
    if (style >= 0) return {Rgb(kStyles[style].body), Rgb(kStyles[style].accent)};
    // Letters walk the colour wheel from red.
    const float hue = static_cast<float>(ToInt(id)) / 26.0f;
    // Gives one channel for a hue, between 0.33 and 0.95; the three offsets shift the same curve
    // for red, green and blue. For A the hue is 0 and the result is (0.95, 0.33, 0.33), a red; for
    // N the hue is 0.5 and it is (0.33, 0.95, 0.95), a cyan.
    auto channel = [&](float offset) {
        const float k = std::fmod(hue * 6.0f + offset, 6.0f);
        return 0.95f - 0.62f * std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
    };
    return {Color(channel(5.0f), channel(3.0f), channel(1.0f), 1.0f), ArtPalette::white};
}

// Can be called again on the same root to change its look: the old art is cleared, the rig is
// built anew, and the components already there are kept.
void DressRunner(eng::GameObject& root, ItemId id, const nlohmann::ordered_json& settings) {
    ArtParts::ClearArt(root);
    const Colors defaults = DefaultColors(id);
    Parts parts;
    std::string key;
    // Starts as the item's own style, or -1 for a letter. The "style" setting is read only for
    // costumes, so it cannot turn a letter into one.
    int style = StyleOf(id);
    if (auto it = settings.find("style");
        style >= 0 && it != settings.end() && it->is_number_integer()) {
        const int given = it->get<int>();
        if (given >= 0 && given < kCostumeCount)
            style = given;
        else
            eng::Log::Warning("Runner art: style " + std::to_string(given) +
                              " is out of range; using the default");
    }
    if (style >= 0) {
        // The fallback colours belong to the item, not to a style picked by the settings: the
        // bear's slot with style 7 shows a fox in the bear's colours.
        const Color body = SettingColor(settings, "body", defaults.body);
        const Color accent = SettingColor(settings, "accent", defaults.accent);
        // Holds everything the meshes depend on, so two runners share them only when style and
        // both colours agree.
        key = "runner_costume_" + std::to_string(style) + body.ToHex() + accent.ToHex();
        // The torso stands for the whole figure because every style and letter has one. When it is
        // cached, the builders stay empty and BuildRig takes its meshes from the cache.
        if (!ArtCache::Current().HasMesh(key + "_torso")) Design(style, body, accent, parts);
    } else {
        // Letter ids count from 0, so id 0 gives 'A' and id 25 gives 'Z'.
        char glyph = static_cast<char>('A' + ToInt(id));
        // Only a string of exactly one character replaces the letter; an empty or longer one is
        // ignored without a warning.
        if (auto it = settings.find("glyph");
            it != settings.end() && it->is_string() && it->get<std::string>().size() == 1)
            glyph = it->get<std::string>()[0];
        // A character with no drawn grid goes back to the item's own letter, so there is a shape
        // to build.
        if (LetterGlyphs::Grid(glyph).empty()) glyph = static_cast<char>('A' + ToInt(id));
        const Color color = SettingColor(settings, "color", defaults.body);
        key = std::string("runner_letter_") + glyph + color.ToHex();
        if (!ArtCache::Current().HasMesh(key + "_torso")) BuildLetterParts(glyph, color, parts);
        // Repeated here because BuildLetterParts, which also sets it, does not run on a cache hit.
        parts.hasHead = false;
    }
    // The same for the tomato: without this a cached one would get an extra, empty head joint.
    if (style == 19) parts.hasHead = false;
    BuildRig(root, key, parts);
    // A player who buys every character would otherwise keep the meshes of all of them; only
    // the few shown lately stay ready (the road's runner, the shop's preview, icons in the
    // making), and one dressed again is rebuilt in a fraction of a millisecond.
    ArtCache::Current().KeepRecent("runner", key, kRunnersKept, [](const std::string& group) {
        // Expands a runner's key into the names of its four meshes, such as the key with "_torso"
        // added, so they are kept or dropped as a group. That is what lets the torso check above
        // speak for the other parts.
        std::vector<std::string> keys;
        for (const char* part : kRunnerParts) keys.push_back(group + "_" + part);
        return keys;
    });
    // Added before CharacterAnimator, whose Awake looks for the Animator on the same object.
    if (root.GetComponent<eng::Animator>() == nullptr) root.AddComponent<eng::Animator>();
    // An animator that is already there still refers to the joints of the former look, so it is
    // bound to the new ones while they stand in their rest pose. A new one binds itself.
    if (auto* old = root.GetComponent<CharacterAnimator>())
        old->BindJoints();
    else
        root.AddComponent<CharacterAnimator>();
}

}  // namespace CostumeCharacters
