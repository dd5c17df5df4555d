// Paints the game's icon (a ball rolling down a road under a blue sky, in the game's colours)
// to a PNG at build time, for the desktop launcher.
//
//   sumball-icon FILE SIZE
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Usage.h"

namespace {

// Channels run from 0 to 1 and become bytes only when a pixel is stored. Colours are not
// premultiplied: a layer's alpha scales how far it is mixed in.
struct Rgba {
    float r, g, b, a;
};

Rgba Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Signed distances in icon units (0..1, y down), negative inside.
float RoundSquare(float x, float y, float half, float radius) {
    // Moves the corner's centre to the origin, so one formula serves straight edges and round
    // corners. With half 0.47 and radius 0.11, the point (0.97, 0.5) gives qx 0.11 and qy -0.36,
    // hence 0.11 + 0 - 0.11 = 0: exactly on the edge.
    float qx = std::fabs(x - 0.5f) - half + radius, qy = std::fabs(y - 0.5f) - half + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// The road: a trapezoid narrowing towards the horizon.
float Road(float x, float y, float nearHalf, float farHalf, float top) {
    // Above the horizon the width formula would go on narrowing, so the height over the horizon
    // serves as the distance.
    if (y < top) return top - y;
    float t = (y - top) / (1.0f - top);
    float half = farHalf + (nearHalf - farHalf) * t;
    // Measured sideways, not at right angles to the slanted edge. With half-widths 0.40 and 0.05
    // and top 0.42, y = 0.71 gives t = 0.5 and half = 0.225.
    return std::fabs(x - 0.5f) - half;
}

}  // namespace

int main(int argc, char** argv) {
    const app::Usage usage("sumball-icon",
                           "usage: sumball-icon FILE SIZE\n"
                           "Paints the game's icon, SIZE pixels square (16 to 1024), as a PNG.\n");
    for (int i = 1; i < argc; ++i) {
        if (app::IsHelpOption(argv[i])) return usage.Help();
        if (app::LooksLikeOption(argv[i])) return usage.UnknownOption(argv[i]);
    }
    if (argc != 3) return usage.Fail("needs a file name and a size");
    // Text that does not start with a number gives 0, which the range check turns away.
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) return usage.Fail("SIZE must be 16 to 1024");
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    const float px = 1.0f / size;  // one pixel, for edge smoothing
    // Turns a distance into coverage over one pixel's width: 1 from half a pixel inside, 0.5 on
    // the edge, 0 from half a pixel outside.
    auto cover = [px](float d) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); };
    const float horizon = 0.42f;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const float x = (i + 0.5f) * px, y = (j + 0.5f) * px;
            Rgba c = Mix(Hex(0x3F8CF2), Hex(0xBFE3FF), std::clamp(y / horizon, 0.0f, 1.0f));
            if (y > horizon) c = Mix(Hex(0x9ED8FF), Hex(0xD7ECFF), (y - horizon) / (1 - horizon));
            // Mixing also changes c.a, which does no harm: the stored alpha comes from the rounded
            // square alone.
            auto over = [&c](Rgba top, float amount) { c = Mix(c, top, amount * top.a); };
            // The wider road goes first, so the narrower one leaves a strip of it showing on both
            // sides, 0.06 wide at the bottom and 0.015 at the horizon.
            over(Hex(0x5B6CF0), cover(Road(x, y, 0.40f, 0.05f, horizon)));
            over(Hex(0xF1F3F8), cover(Road(x, y, 0.34f, 0.035f, horizon)));
            // The ball, lit from the upper left, with its shadow on the road.
            const float bx = 0.5f, by = 0.66f, br = 0.17f;
            // Scales the flat shadow to a unit circle centred near the ball's foot, at y = 0.66 +
            // 0.1445 = 0.8045.
            const float sx = (x - bx) / br, sy = (y - (by + br * 0.85f)) / (br * 0.3f);
            // The unit distance is scaled back by the shadow's half-height, 0.051, so its edge is
            // softer at the left and right ends.
            over(Hex(0x1B2240, 0.25f), cover((std::hypot(sx, sy) - 1.0f) * br * 0.3f));
            const float inBall = cover(Circle(x, y, bx, by, br));
            if (inBall > 0) {
                float nx = (x - bx) / br, ny = (y - by) / br;
                // Since y points down, the -1 brightens the upper left: the ball's centre gets
                // 0.55, and nx = ny = -0.5 gets about 0.80.
                float light =
                    std::clamp(0.55f + 0.45f * (nx * 0.5f + ny * 0.6f) * -1.0f, 0.0f, 1.0f);
                Rgba ball = Mix(Hex(0xE0781A), Hex(0xFFC23D), light);
                float spot =
                    std::clamp(1.0f - std::hypot(nx + 0.38f, ny + 0.42f) / 0.28f, 0.0f, 1.0f);
                ball = Mix(ball, Hex(0xFFF4D6), spot * 0.9f);
                over(ball, inBall);
            }
            // Everything inside the launcher's rounded square.
            const float alpha = cover(RoundSquare(x, y, 0.47f, 0.11f));
            unsigned char* p = &pixels[(static_cast<size_t>(j) * size + i) * 4];
            p[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = static_cast<unsigned char>(std::lround(alpha * 255));
        }
    // Rows are packed without padding, so the stride is size * 4 bytes. The call returns 0 on
    // failure.
    if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "sumball-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
