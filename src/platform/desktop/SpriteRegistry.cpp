/*
 * Draws the UI's sprites from formulas and keeps them by name, together with pictures read from
 * PNG files. Each shape is a function giving the signed distance in pixels from a point to its
 * edge, negative inside; small helpers combine such distances, and PaintSprite or PaintLayers
 * turns them into RGBA pixels with smooth edges. The constructor fills the registry, LoadFolder
 * can later replace entries by adding the same names, and the version number tells users of a
 * sprite that it changed. Rows run bottom-up throughout, so a larger y is higher in the picture.
 */
#include "platform/desktop/SpriteRegistry.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"

namespace eng {

namespace {

// The icons below are written in coordinates of a 128 pixel square with its centre at (64, 64).
// Changing this alone would resize the canvas but not the shapes with literal coordinates.
constexpr int kIcon = 128;

float Circle(Vector2 p, Vector2 c, float r) {
    return glm::length(p - c) - r;
}

// `half` is the full half size with the corners included, since the radius is taken off before the
// distance and again at the end. For centre 64, half 63 and radius 40, the point (1, 64) gives q =
// (40, -23), so 40 + 0 - 40 = 0: exactly on the edge. Radius 0 gives a sharp box.
float RoundBox(Vector2 p, Vector2 c, Vector2 half, float r) {
    Vector2 q = glm::abs(p - c) - half + Vector2(r);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float thickness) {
    Vector2 pa = p - a, ba = b - a;
    // h is the nearest point along the line, 0 at a and 1 at b. Clamping it rounds the ends, and
    // the lower bound on the divisor turns a segment of zero length into a dot instead of dividing
    // by zero.
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - thickness * 0.5f;
}

// Signed distance to a simple polygon (negative inside).
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    // Distances are compared squared, so a single square root at the end is enough. At least one
    // vertex is required, because v[0] is read at once.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one and starts at the last vertex, so the outline closes itself and lists need
    // not repeat their first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        // Divides by the edge's squared length, so neighbouring vertices must differ.
        Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Flips the sign for each edge that a horizontal ray from p crosses. An odd number of
        // flips leaves it negative, meaning inside, and testing both all-true and all-false makes
        // the winding direction irrelevant.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Union(float a, float b) {
    return std::min(a, b);
}
// Keeps what is in a and outside b, so the order of the arguments matters.
float Subtract(float a, float b) {
    return std::max(a, -b);
}
// r is the middle of the band: radius 56 with thickness 10 covers 51 to 61.
float Ring(Vector2 p, Vector2 c, float r, float thickness) {
    return std::fabs(Circle(p, c, r)) - thickness * 0.5f;
}

// Turns the point counter-clockwise, with y up. Used on the sample point, this makes the drawn
// shape appear turned the other way.
Vector2 Rotate(Vector2 p, Vector2 c, float radians) {
    Vector2 d = p - c;
    float cs = std::cos(radians), sn = std::sin(radians);
    return c + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

std::vector<Vector2> Star(Vector2 c, float outer, float inner, int points) {
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner corners. For five points the step is
        // 36 degrees: outer at 90, inner at 126, outer at 162.
        float a = kPi * 0.5f + kPi * i / points;
        float r = i % 2 ? inner : outer;
        v.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

SpriteImage Icon(const std::function<float(Vector2)>& distance) {
    return PaintSprite(kIcon, kIcon, distance);
}

// The border, in pixels, marks the parts that are not stretched, so it has to reach past the
// rounded corner. A box inset by 1 with radius 40 curves up to pixel 41, which a border of 44
// covers.
SpriteImage Sliced(SpriteImage image, float border) {
    image.border = {border, border, border, border};
    return image;
}

// One coloured shape of a many-coloured sprite; later layers are painted over earlier ones.
struct Layer {
    // Takes a pixel centre in the sprite's own coordinates; negative is inside.
    std::function<float(Vector2)> distance;
    // Packed as 0xRRGGBB; opacity is separate, in alpha.
    uint32_t rgb = 0xffffff;
    float alpha = 1.0f;
};

// Sprites drawn in their own colours (the screens show them with a white tint).
SpriteImage PaintLayers(int size, const std::vector<Layer>& layers) {
    SpriteImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixels are sampled at their centres, so shapes centred on 64 come out symmetric.
            const Vector2 p(x + 0.5f, y + 0.5f);
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied while compositing
            for (const Layer& layer : layers) {
                // Turns distance into coverage over a one pixel wide ramp: -0.5 or less is full, 0
                // is half, 0.5 or more is none. This is what smooths the edges.
                const float cover = std::clamp(0.5f - layer.distance(p), 0.0f, 1.0f) * layer.alpha;
                if (cover <= 0.0f) continue;
                // Each layer covers what is below it by its share. Black at 0.18 over an opaque
                // red value of 232 leaves 232 * 0.82, about 190.
                r = r * (1 - cover) + cover * static_cast<float>((layer.rgb >> 16) & 0xff);
                g = g * (1 - cover) + cover * static_cast<float>((layer.rgb >> 8) & 0xff);
                b = b * (1 - cover) + cover * static_cast<float>(layer.rgb & 0xff);
                a = a * (1 - cover) + cover;
            }
            uint8_t* px = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Divides the alpha back out so edge pixels keep their full colour. White at half
            // coverage holds 127.5 with a = 0.5, which becomes 255 with alpha 128. Untouched
            // pixels have a = 0 and stay transparent black.
            const float un = a > 0.0f ? 1.0f / a : 0.0f;
            px[0] = static_cast<uint8_t>(std::lround(std::min(255.0f, r * un)));
            px[1] = static_cast<uint8_t>(std::lround(std::min(255.0f, g * un)));
            px[2] = static_cast<uint8_t>(std::lround(std::min(255.0f, b * un)));
            px[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    return image;
}

float Gear(Vector2 p, Vector2 c, float scale) {
    float d = Circle(p, c, 40 * scale);
    // Eight copies of one tooth at steps of 45 degrees, made by turning the sample point. At scale
    // 1 a tooth spans radius 30 to 58, so its foot is buried in the body of radius 40.
    for (int i = 0; i < 8; ++i)
        d = Union(d, RoundBox(Rotate(p, c, kPi * i / 4), c + Vector2(0, 44 * scale),
                              Vector2(11, 14) * scale, 3 * scale));
    return Subtract(d, Circle(p, c, 17 * scale));
}

float Flame(Vector2 p, Vector2 c, float r) {
    // A drop with its point up: a circle below and a triangle tapering over it.
    const Vector2 base = c - Vector2(0, r * 0.35f);
    return Union(Circle(p, base, r * 0.62f), Polygon(p, {base + Vector2(-r * 0.6f, r * -0.05f),
                                                         base + Vector2(r * 0.6f, r * -0.05f),
                                                         base + Vector2(r * 0.12f, r * 1.35f)}));
}

// Coordinates are fixed for the 128 pixel icon, with no centre or scale to pass. Limbs share end
// points, such as the hip at (58, 52) and the knee at (40, 30), so the rounded segment ends form
// closed joints.
float Runner(Vector2 p) {
    // A little runner mid-stride, for the loading bar to carry.
    float body = Union(Circle(p, {70, 104}, 15), Segment(p, {66, 86}, {58, 52}, 20));
    float arms = Union(Segment(p, {64, 78}, {38, 64}, 11), Segment(p, {64, 78}, {90, 66}, 11));
    float legs =
        Union(Union(Segment(p, {58, 52}, {40, 30}, 13), Segment(p, {40, 30}, {24, 22}, 11)),
              Union(Segment(p, {58, 52}, {78, 32}, 13), Segment(p, {78, 32}, {84, 10}, 11)));
    return Union(Union(body, arms), legs);
}

}  // namespace

SpriteImage PaintSprite(int width, int height, const std::function<float(Vector2)>& distance,
                        uint8_t r, uint8_t g, uint8_t b) {
    SpriteImage image;
    image.width = width;
    image.height = height;
    // The size is widened before multiplying so that a large picture cannot overflow int.
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float d = distance(Vector2(x + 0.5f, y + 0.5f));
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* px = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // The colour is written to fully transparent pixels as well and only alpha follows the
            // shape, so filtering at the edge does not blend in a foreign colour.
            px[0] = r;
            px[1] = g;
            px[2] = b;
            px[3] = static_cast<uint8_t>(std::lround(coverage * 255));
        }
    return image;
}

SpriteRegistry::SpriteRegistry() {
    const Vector2 c(kIcon * 0.5f);
    SpriteImage white;
    white.width = white.height = 4;
    // Sixteen opaque white pixels: a plain fill that takes whatever tint it is drawn with.
    white.rgba.assign(4 * 4 * 4, 255);
    Add("white", white);
    Add("UISprite", white);
    Add("Background", white);

    // The box is one pixel smaller than the canvas on each side, which leaves room for the smooth
    // edge.
    Add("rounded", Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 40); }), 44));
    // The shop buttons' backgrounds, by state: a rounded tile in each state's colour (the
    // configuration names them; its images folder may replace them).
    const struct {
        const char* name;
        uint32_t rgb;
    } kShopTiles[] = {
        {"ui/button_lock", 0xc9d1e6},    {"ui/button_unlock", 0xffffff},
        {"ui/ball_hard_lock", 0xaab3c7}, {"ui/ball_lock", 0xe3d4ff},
        {"ui/ball_unlock", 0xffffff},    {"ui/ball_equiped", 0xb9f2c8},
    };
    for (const auto& tile : kShopTiles) {
        // A copy of a sprite added just above, so "rounded" has to be registered before this loop.
        // The copy brings the border along, and the tiles slice the same way.
        SpriteImage image = sprites["rounded"];
        const float r = ((tile.rgb >> 16) & 0xff) / 255.0f, g = ((tile.rgb >> 8) & 0xff) / 255.0f,
                    b = (tile.rgb & 0xff) / 255.0f;
        // Only the three colour bytes are scaled; the alpha byte at i + 3 is skipped and keeps the
        // rounded outline.
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            image.rgba[i] = static_cast<uint8_t>(image.rgba[i] * r);
            image.rgba[i + 1] = static_cast<uint8_t>(image.rgba[i + 1] * g);
            image.rgba[i + 2] = static_cast<uint8_t>(image.rgba[i + 2] * b);
        }
        Add(tile.name, std::move(image));
    }
    Add("panel", Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 56); }), 60));
    Add("rounded_small",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 20); }), 24));
    // A circle cut with a border of 63 leaves a two pixel strip in the middle to stretch, so the
    // ends stay round at any length.
    Add("pill", Sliced(Icon([&](Vector2 p) { return Circle(p, c, 63); }), 63));
    // The absolute distance less 4 keeps a band of 8 pixels around the box's edge. The box is
    // inset by 5, so the band's outer side ends one pixel from the canvas edge.
    Add("outline",
        Sliced(Icon([&](Vector2 p) { return std::fabs(RoundBox(p, c, c - Vector2(5), 36)) - 4; }),
               44));
    Add("circle", Icon([&](Vector2 p) { return Circle(p, c, 63); }));
    Add("Knob", Icon([&](Vector2 p) { return Circle(p, c, 63); }));
    Add("ring", Icon([&](Vector2 p) { return Ring(p, c, 56, 10); }));
    SpriteImage glow;
    glow.width = glow.height = 64;
    glow.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance from the centre scaled so that 1 is the middle of each side; the corners go
            // beyond it and are clamped to alpha 0.
            float d = glm::length(Vector2(x + 0.5f, y + 0.5f) - Vector2(32)) / 32.0f;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            uint8_t* px = &glow.rgba[(y * 64 + x) * 4];
            px[0] = px[1] = px[2] = 255;
            // Squaring makes the light fall off faster than a straight ramp: halfway out alpha is
            // 0.25 * 255, about 64.
            px[3] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    Add("glow", glow);
    // Alpha is y * 4, from 0 in the bottom row to 252 in the top row. Pixels are appended, not
    // indexed, so rows have to be the outer loop.
    SpriteImage fade;
    fade.width = 4;
    fade.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x)
            fade.rgba.insert(fade.rgba.end(), {255, 255, 255, static_cast<uint8_t>(y * 4)});
    Add("gradient_v", fade);

    Add("icon_star", Icon([&](Vector2 p) { return Polygon(p, Star(c, 60, 26, 5)); }));
    Add("icon_heart", Icon([&](Vector2 p) {
            float lobes = Union(Circle(p, {42, 78}, 27), Circle(p, {86, 78}, 27));
            return Union(lobes, Polygon(p, {{18, 70}, {64, 14}, {110, 70}, {64, 86}}));
        }));
    Add("icon_coin", Icon([&](Vector2 p) {
            // The ring cuts a groove from radius 43 to 49 into the disc, and the next line cuts an
            // upright slot 12 wide and 48 high.
            float disc = Subtract(Circle(p, c, 60), Ring(p, c, 46, 6));
            return Subtract(disc, RoundBox(p, c, {6, 24}, 3));
        }));
    Add("icon_gem", Icon([&](Vector2 p) {
            return Polygon(p, {{64, 10}, {116, 76}, {92, 108}, {36, 108}, {12, 76}});
        }));
    Add("icon_close", Icon([&](Vector2 p) {
            return Union(Segment(p, {30, 30}, {98, 98}, 18), Segment(p, {30, 98}, {98, 30}, 18));
        }));
    Add("icon_check", Icon([&](Vector2 p) {
            return Union(Segment(p, {22, 66}, {52, 34}, 18), Segment(p, {52, 34}, {108, 96}, 18));
        }));
    Add("icon_arrow_left", Icon([&](Vector2 p) {
            return Union(Segment(p, {84, 108}, {40, 64}, 20), Segment(p, {40, 64}, {84, 20}, 20));
        }));
    Add("icon_arrow_right", Icon([&](Vector2 p) {
            return Union(Segment(p, {44, 108}, {88, 64}, 20), Segment(p, {88, 64}, {44, 20}, 20));
        }));
    Add("icon_play", Icon([&](Vector2 p) {
            return Polygon(p, {{36, 16}, {108, 64}, {36, 112}}) + 0.0f;
        }));
    Add("icon_pause", Icon([&](Vector2 p) {
            return Union(RoundBox(p, {42, 64}, {13, 46}, 5), RoundBox(p, {86, 64}, {13, 46}, 5));
        }));
    Add("icon_lock", Icon([&](Vector2 p) {
            float body = RoundBox(p, {64, 44}, {42, 34}, 10);
            float shackle = Subtract(Ring(p, {64, 80}, 26, 12), RoundBox(p, {64, 60}, {40, 20}, 0));
            float keyhole = Union(Circle(p, {64, 50}, 9), RoundBox(p, {64, 36}, {4, 12}, 2));
            return Subtract(Union(body, shackle), keyhole);
        }));
    Add("icon_sound", Icon([&](Vector2 p) {
            float speaker =
                Polygon(p, {{14, 48}, {38, 48}, {66, 20}, {66, 108}, {38, 80}, {14, 80}});
            float waves = Union(Ring(p, {60, 64}, 26, 9), Ring(p, {60, 64}, 46, 9));
            // The polygon covers the whole canvas except a wedge opening to the right from (60,
            // 64), so cutting it away turns the full rings into sound waves.
            waves = Subtract(waves, Polygon(p, {{60, 64}, {128, 0}, {0, 0}, {0, 128}, {128, 128}}));
            return Union(speaker, waves);
        }));
    Add("icon_sound_off", Icon([&](Vector2 p) {
            float speaker =
                Polygon(p, {{14, 48}, {38, 48}, {66, 20}, {66, 108}, {38, 80}, {14, 80}});
            return Union(speaker, Union(Segment(p, {80, 44}, {114, 84}, 12),
                                        Segment(p, {80, 84}, {114, 44}, 12)));
        }));
    Add("icon_music", Icon([&](Vector2 p) {
            float heads = Union(Circle(p, {38, 30}, 18), Circle(p, {94, 42}, 18));
            float stems =
                Union(RoundBox(p, {52, 70}, {5, 40}, 2), RoundBox(p, {108, 82}, {5, 40}, 2));
            return Union(Union(heads, stems), Segment(p, {52, 108}, {108, 120}, 14));
        }));
    Add("icon_vibrate", Icon([&](Vector2 p) {
            float phone = Subtract(RoundBox(p, c, {26, 48}, 8), RoundBox(p, c, {16, 36}, 3));
            float left = Union(Segment(p, {16, 44}, {16, 84}, 8), Segment(p, {4, 52}, {4, 76}, 6));
            float right =
                Union(Segment(p, {112, 44}, {112, 84}, 8), Segment(p, {124, 52}, {124, 76}, 6));
            return Union(phone, Union(left, right));
        }));
    Add("icon_home", Icon([&](Vector2 p) {
            float house = Union(Polygon(p, {{10, 64}, {64, 114}, {118, 64}}),
                                RoundBox(p, {64, 40}, {38, 30}, 4));
            // The door reaches down to y = 10, the bottom of the walls, so it is open at the
            // floor.
            return Subtract(house, RoundBox(p, {64, 28}, {12, 18}, 3));
        }));
    Add("icon_shield", Icon([&](Vector2 p) {
            return Polygon(p, {{64, 120}, {112, 100}, {106, 50}, {64, 8}, {22, 50}, {16, 100}});
        }));
    Add("icon_bolt", Icon([&](Vector2 p) {
            return Polygon(p, {{74, 124}, {28, 60}, {60, 60}, {48, 4}, {100, 72}, {66, 72}});
        }));
    Add("icon_video", Icon([&](Vector2 p) {
            return Union(RoundBox(p, {52, 64}, {40, 30}, 8),
                         Polygon(p, {{88, 64}, {120, 94}, {120, 34}}));
        }));
    Add("icon_gift", Icon([&](Vector2 p) {
            float box =
                Union(RoundBox(p, {64, 44}, {44, 34}, 4), RoundBox(p, {64, 84}, {52, 10}, 3));
            // Cuts the ribbon, x from 56 to 72, through box and lid together. The bow is joined
            // afterwards so that the cut does not touch it.
            box = Subtract(box, RoundBox(p, {64, 58}, {8, 60}, 0));
            float bow = Union(Ring(p, {46, 106}, 12, 8), Ring(p, {82, 106}, 12, 8));
            return Union(box, bow);
        }));
    Add("icon_hand", Icon([&](Vector2 p) {
            float finger = RoundBox(p, {52, 84}, {11, 34}, 11);
            float palm = RoundBox(p, {70, 40}, {32, 30}, 16);
            return Union(finger, palm);
        }));
    AddGameSprites();
    Add("icon_trophy", Icon([&](Vector2 p) {
            // The box cuts off the circle above y = 112, which gives the cup a flat rim.
            float cup = Subtract(Circle(p, {64, 84}, 38), RoundBox(p, {64, 124}, {40, 12}, 0));
            float handles = Union(Ring(p, {26, 92}, 14, 7), Ring(p, {102, 92}, 14, 7));
            float base =
                Union(RoundBox(p, {64, 36}, {7, 16}, 2), RoundBox(p, {64, 16}, {30, 8}, 3));
            return Union(Union(cup, handles), base);
        }));
}

void SpriteRegistry::AddGameSprites() {
    const Vector2 c(kIcon * 0.5f);
    // Buttons, panels and bars: nine-sliced so one image fits every size the screens ask for.
    Add("button_wide",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 44); }), 48));
    Add("button_upgrade",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 36); }), 40));
    Add("button_round", Icon([&](Vector2 p) { return Circle(p, c, 63); }));
    Add("toggle_on", Sliced(Icon([&](Vector2 p) { return Circle(p, c, 63); }), 63));
    Add("toggle_off", Sliced(Icon([&](Vector2 p) { return Circle(p, c, 63); }), 63));
    Add("panel_round",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 56); }), 60));
    Add("bar_track",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 30); }), 32));
    Add("bar_fill",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 30); }), 32));
    Add("power_bar_frame",
        Sliced(Icon([&](Vector2 p) { return RoundBox(p, c, c - Vector2(1), 42); }), 44));
    // The power fill is tinted by the screen as it charges: white with a lighter rim at the top.
    SpriteImage power;
    power.width = 4;
    power.height = 64;
    for (int y = 0; y < 64; ++y) {
        // Rises from 226 in the bottom row to 254 at y = 56 and is 255 above that, so the sum
        // stays within a byte.
        const uint8_t v = static_cast<uint8_t>(y > 56 ? 255 : 226 + y / 2);
        for (int x = 0; x < 4; ++x) power.rgba.insert(power.rgba.end(), {v, v, v, 255});
    }
    Add("power_bar_fill", power);
    // The wedge points down to y = 40 and the bar reaches up to 46, so the two overlap and read as
    // one shape.
    Add("pointer", Icon([&](Vector2 p) {
            return Union(Polygon(p, {{20, 128}, {108, 128}, {64, 40}}),
                         RoundBox(p, {64, 24}, {10, 22}, 6));
        }));

    // Icons the screens tint.
    Add("icon_gear", Icon([&](Vector2 p) { return Gear(p, c, 1.0f); }));
    Add("icon_money", Icon([&](Vector2 p) {
            float disc = Subtract(Circle(p, c, 60), Ring(p, c, 46, 6));
            return Subtract(disc, RoundBox(p, c, {6, 24}, 3));
        }));
    Add("icon_ad", Icon([&](Vector2 p) {
            // A screen with a play mark: watch a video.
            float screen = Subtract(RoundBox(p, {64, 64}, {58, 44}, 12),
                                    Polygon(p, {{50, 40}, {50, 88}, {88, 64}}));
            return screen;
        }));
    Add("icon_score", Icon([&](Vector2 p) {
            float ball = Subtract(Circle(p, c, 58), Ring(p, c, 44, 6));
            // The two crossed bars form a plus sign that is cut out of the ball.
            return Subtract(ball, Union(RoundBox(p, c, {28, 8}, 3), RoundBox(p, c, {8, 28}, 3)));
        }));
    Add("icon_income", Icon([&](Vector2 p) {
            float coins = Union(
                Union(RoundBox(p, {48, 20}, {38, 12}, 10), RoundBox(p, {48, 46}, {38, 12}, 10)),
                RoundBox(p, {48, 72}, {38, 12}, 10));
            // The shaft ends at y = 100, inside the arrowhead that starts at 92, so no gap shows
            // between them.
            float arrow = Union(Segment(p, {104, 28}, {104, 100}, 14),
                                Polygon(p, {{80, 92}, {128, 92}, {104, 124}}));
            return Union(coins, arrow);
        }));
    Add("icon_power", Icon([&](Vector2 p) { return Flame(p, {64, 56}, 52); }));
    Add("icon_shop_ball", Icon([&](Vector2 p) {
            float ball = Circle(p, c, 52);
            // The band is cut out as a gap, so the icon still works in a single tint.
            return Subtract(ball, Segment(p, {12, 76}, {116, 52}, 12));
        }));
    Add("icon_shop_character", Icon([&](Vector2 p) { return Runner(p); }));

    // Sprites in their own colours.
    const Layer tile{[&](Vector2 p) { return RoundBox(p, c, c - Vector2(2), 34); }, 0x29305a,
                     0.94f};
    // The lambdas hold c by reference, which is fine because PaintLayers calls them before this
    // function returns. The gear must come after the tile in the list, or the tile would cover it.
    const Layer gear{[&](Vector2 p) { return Gear(p, c, 0.82f); }, 0xffffff};
    Add("icon_settings", PaintLayers(kIcon, {tile, gear}));
    Add("icon_setting", PaintLayers(kIcon, {tile, gear}));
    // Tinted by the power bar's colour, so drawn in light shades that keep the flame's layers.
    Add("icon_fire", PaintLayers(kIcon, {{[&](Vector2 p) {
                                              // The three flames nest: each is smaller, and their
                                              // lowest points are at about y = 7.6, 11 and 16.5,
                                              // so every inner one lies within the one before.
                                              return Flame(p, {64, 60}, 54);
                                          },
                                          0xffffff},
                                         {[&](Vector2 p) {
                                              return Flame(p, {64, 44}, 34);
                                          },
                                          0xffd08a},
                                         {[&](Vector2 p) {
                                              return Flame(p, {64, 34}, 18);
                                          },
                                          0xffffff}}));
    Add("loading_ball",
        PaintLayers(
            kIcon,
            {
                {[&](Vector2 p) { return Circle(p, c, 62); }, 0xffffff},
                {[&](Vector2 p) {
                     // Subtracting the same circle moved up and left leaves a crescent at the
                     // lower right, the ball's shaded side.
                     return Subtract(Circle(p, c, 62), Circle(p, c + Vector2(-14, 14), 62));
                 },
                 0xd9d9d9},
                {[&](Vector2 p) {
                     // max keeps only what lies in both shapes, so the stripe ends at the ball's
                     // outline.
                     return std::max(Circle(p, c, 62), std::fabs(p.y - p.x * 0.3f - 45) - 10);
                 },
                 0xe04a3a},
                {[&](Vector2 p) { return Circle(p, c + Vector2(-24, 26), 11); }, 0xffffff, 0.8f},
            }));
    Add("loading_character", Icon([&](Vector2 p) { return Runner(p); }));
    // The loading screen's backdrop: light at the top, the tint's full colour lower down.
    SpriteImage backdrop;
    backdrop.width = 4;
    backdrop.height = 64;
    for (int y = 0; y < 64; ++y) {
        // Brightness runs from 170 in the bottom row to 255 in the top one; row 21, a third of the
        // way, gets 198.
        const uint8_t v =
            static_cast<uint8_t>(std::lround(170 + 85 * static_cast<float>(y) / 63.0f));
        for (int x = 0; x < 4; ++x) backdrop.rgba.insert(backdrop.rgba.end(), {v, v, v, 255});
    }
    Add("loading_background", backdrop);

    // The ball pictures of the win screen's progress: the next ball filling over its silhouette.
    // Our own colour for each of the eleven balls, a band across it and a highlight.
    static constexpr uint32_t kBody[11] = {0xe8463a, 0x3a8ef0, 0x34c46a, 0xffc21f,
                                           0x9b5cf2, 0xff8a2b, 0x1fc9c9, 0xf25fa8,
                                           0x5a6473, 0xb8e04a, 0x2b3a8f};
    // Read with the same index as kBody, so both arrays and the loop's bound of 11 have to change
    // together.
    static constexpr uint32_t kBand[11] = {0xffffff, 0xffffff, 0xfff3b0, 0xe8463a,
                                           0xffd6f5, 0xffffff, 0x14507a, 0xffffff,
                                           0xffc21f, 0x2e7d32, 0xffc21f};
    for (int i = 0; i < 11; ++i) {
        // Repeats every four balls: -0.2, -0.05, 0.1 and 0.25, so neighbours in the row have
        // differently sloped bands.
        const float tilt = 0.15f * static_cast<float>(i % 4) - 0.2f;
        Add("icons/ball_" + std::to_string(i),
            PaintLayers(kIcon, {
                                   {[&](Vector2 p) { return Circle(p, c, 62); }, kBody[i]},
                                   {[&, tilt](Vector2 p) {
                                        // The band is 12 pixels to either side of a sloping line
                                        // through the centre, measured vertically; for slopes this
                                        // small that is close to the true distance.
                                        return std::max(
                                            Circle(p, c, 62),
                                            std::fabs(p.y - c.y - (p.x - c.x) * tilt) - 12);
                                    },
                                    kBand[i]},
                                   {[&](Vector2 p) {
                                        return Subtract(Circle(p, c, 62),
                                                        Circle(p, c + Vector2(-12, 12), 62));
                                    },
                                    0x000000, 0.18f},
                                   {[&](Vector2 p) { return Circle(p, c + Vector2(-26, 28), 12); },
                                    0xffffff, 0.75f},
                               }));
        // The silhouette has the same radius of 62 as the ball, so a partly filled ball lines up
        // with it.
        Add("icons/ball_" + std::to_string(i) + "_lock",
            Icon([&](Vector2 p) { return Circle(p, c, 62); }));
    }
}

void SpriteRegistry::Add(const std::string& name, SpriteImage image) {
    auto it = sprites.find(name);
    // Replacing a sprite continues its version count, whatever version the new image carried, so a
    // copy made from the old pixels can be recognised as out of date.
    if (it != sprites.end()) image.version = it->second.version + 1;
    sprites[name] = std::move(image);
}

const SpriteImage* SpriteRegistry::Find(const std::string& name) {
    auto it = sprites.find(name);
    if (it != sprites.end()) return &it->second;
    // insert reports whether the name was new, so a missing sprite asked for again and again is
    // logged once. An empty name gives null without a warning.
    if (!name.empty() && reported.insert(name).second)
        Log::Warning("No sprite named \"" + name + "\"; drawn as a plain quad");
    return nullptr;
}

void SpriteRegistry::ReleasePixels(const std::string& name) {
    auto it = sprites.find(name);
    if (it == sprites.end()) return;
    // Swapping with an empty vector gives the memory back, which clear() alone would not. Size,
    // border and version stay, so Find still returns the sprite, now with an empty rgba.
    std::vector<uint8_t>().swap(it->second.rgba);
}

std::vector<std::string> SpriteRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, image] : sprites) names.push_back(name);
    // Sorted here so callers do not depend on the container's order.
    std::sort(names.begin(), names.end());
    return names;
}

void SpriteRegistry::ForEach(
    const std::function<void(const std::string&, const SpriteImage&)>& fn) const {
    // The callback gets references to the stored sprites, including those whose pixels were
    // released.
    for (const auto& [name, image] : sprites) fn(name, image);
}

// Returns how many pictures were added; a missing folder counts as none and is not an error.
// Subfolders are not entered.
int SpriteRegistry::LoadFolder(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The comparison is exact, so a file ending in ".PNG" is skipped.
        if (entry.path().extension() != ".png") continue;
        int w = 0, h = 0, n = 0;
        // The final 4 makes the decoder deliver RGBA whatever the file holds; n only receives the
        // file's own channel count.
        unsigned char* data = stbi_load(entry.path().string().c_str(), &w, &h, &n, 4);
        if (!data) {
            Log::Warning("Sprite file " + entry.path().string() + " is not a readable PNG: " +
                         (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason"));
            // One bad file does not stop the others from loading.
            continue;
        }
        SpriteImage image;
        image.width = w;
        image.height = h;
        // Sized up front because the loop below writes rows in place. In a picture of three rows,
        // sprite row 0 takes file row 2 and sprite row 2 takes file row 0.
        image.rgba.resize(static_cast<size_t>(w) * h * 4);
        // Files store rows top-down; sprites keep them bottom-up like the textures.
        for (int y = 0; y < h; ++y)
            std::copy(data + static_cast<size_t>(h - 1 - y) * w * 4,
                      data + static_cast<size_t>(h - y) * w * 4,
                      image.rgba.begin() + static_cast<long>(y) * w * 4);
        stbi_image_free(data);
        // The name is the file name without folder and extension, so icon_star.png replaces the
        // drawn "icon_star".
        Add(entry.path().stem().string(), std::move(image));
        ++loaded;
    }
    return loaded;
}

}  // namespace eng
