#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Gradient.h"

namespace eng {

class Engine;

// Sky of a background scheme: a vertical blend from the ground colour through the horizon to
// the zenith, seen through the camera.
struct SkyMaterial {
    Color top{0.35f, 0.62f, 0.95f, 1};
    Color horizon{0.80f, 0.90f, 1.00f, 1};
    Color bottom{0.92f, 0.95f, 1.00f, 1};
    // Height of the horizon band (0 = hard line, 1 = blended over the whole sky).
    float horizonBlend = 0.35f;
    bool operator==(const SkyMaterial&) const = default;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide look of one engine: sky, fog and ambient light. The fog colour comes from
// fogGradient at the fog amount (0 near, 1 fully fogged), so a scheme can fade the road into a
// different colour than the one that swallows the far end.
class RenderSettings {
public:
    static RenderSettings& Of(Engine& engine);
    static RenderSettings& Current();

    SkyMaterial skybox;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 30.0f;
    float fogEndDistance = 150.0f;
    Gradient fogGradient;
    Color ambientLight{0.45f, 0.45f, 0.5f, 1};
    // Frames a renderer has drawn (none in headless runs), and the sprites cameras have taken
    // (captureOnce), in the order taken.
    int64_t framesDrawn = 0;
    std::vector<std::string> capturedSprites;

    // Work a renderer does ahead, a little each frame, so that the first frame needing it does
    // not stall on it: a loading screen asks for what the screens after it draw. The renderer
    // takes off what it has done; with no renderer (headless runs) the requests stay as asked.
    struct PreparedTarget {
        std::string name;  // a camera's targetTexture
        int width = 0;
        int height = 0;
    };
    struct Preparation {
        std::string glyphs;                   // UTF-8: every glyph baked into the font atlas
        bool sprites = false;                 // every picture of the sprite registry uploaded
        std::vector<PreparedTarget> targets;  // drawing targets made, cleared to transparent
        bool Pending() const { return !glyphs.empty() || sprites || !targets.empty(); }
    };
    Preparation prepare;

    // Fog amount at a distance from the camera: 0 none, 1 fully fogged.
    float FogAmount(float distance) const;
    // Colour of the fog at that amount.
    Color FogColor(float amount) const { return fogGradient.Evaluate(amount); }
};

}  // namespace eng
