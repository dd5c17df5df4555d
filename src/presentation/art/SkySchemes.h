#pragma once

#include <string>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Color.h"
#include "platform/core/Gradient.h"
#include "platform/core/render/RenderSettings.h"

namespace eng {
class Engine;
}

// The five looks of a level's background: the sky's three bands, the fog ramp the road fades
// into and the ambient light that goes with them. Authored in data/config/sky.json; the
// built-in copy below is used when the file is missing or wrong, so a level never loses its sky.
struct SkyScheme {
    BackgroundColor id = BackgroundColor::Bright;
    eng::SkyMaterial sky;
    eng::Gradient fog;
    eng::Color ambient{0.55f, 0.58f, 0.66f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 150.0f;
};

namespace SkySchemes {

inline constexpr const char* kFile = "config/sky.json";

// The built-in five, in enumeration order.
std::vector<SkyScheme> Defaults();
// Reads the schemes from the text of the sky file. Every problem is added to `errors` (naming
// the JSON path); a scheme that is wrong keeps its built-in look.
std::vector<SkyScheme> Parse(const std::string& text, std::vector<std::string>* errors);
// The engine's schemes: read from the data folder once, then kept.
const std::vector<SkyScheme>& Current(eng::Engine& engine);
// Puts a scheme's sky, fog and ambient light into the engine's render settings.
void Apply(eng::Engine& engine, BackgroundColor id);

}  // namespace SkySchemes
