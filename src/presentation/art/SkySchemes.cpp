/*
 * Supplies the sky, fog and ambient light for each background and writes the chosen set into the
 * render settings. Defaults builds the table in code, and Parse lays the JSON file over it one
 * entry at a time. Current does this once per engine and keeps the result among the engine's
 * services, where Apply finds it. An entry is found by its position, so the enumeration, Defaults
 * and the file's list must keep the same order.
 */
#include "presentation/art/SkySchemes.h"

#include <memory>

#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonSafety.h"
#include "platform/core/Log.h"
#include "presentation/art/ArtPalette.h"

namespace {

using ArtPalette::Rgb;

// Colours come as 0xRRGGBB numbers. The fog runs from its near to its far colour at full alpha;
// its start and end distances stay at the struct's own values, which the file does not set either.
SkyScheme Scheme(BackgroundColor id, unsigned top, unsigned horizon, unsigned bottom, float blend,
                 unsigned fogNear, unsigned fogFar, unsigned ambient) {
    SkyScheme s;
    s.id = id;
    s.sky = {Rgb(top), Rgb(horizon), Rgb(bottom), blend};
    s.fog =
        eng::Gradient({{Rgb(fogNear), 0.0f}, {Rgb(fogFar), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    s.ambient = Rgb(ambient);
    return s;
}

// A type of its own, because the engine's services are looked up by type.
struct Holder {
    std::vector<SkyScheme> schemes;
};

// Leaves `out` untouched on failure and reports where the bad value stands, for example
// "$.schemes[1].top". `errors` may be null.
bool ReadColor(const nlohmann::ordered_json& node, const std::string& path, eng::Color& out,
               std::vector<std::string>* errors) {
    if (node.is_string())
        if (auto c = eng::Color::TryFromHex(node.get<std::string>())) {
            out = *c;
            return true;
        }
    if (errors)
        errors->push_back(std::string(SkySchemes::kFile) + ": " + path +
                          ": expected a colour \"#RRGGBB\"");
    return false;
}

}  // namespace

namespace SkySchemes {

std::vector<SkyScheme> Defaults() {
    return {
        // Clear day: deep blue overhead, a pale horizon the road fades into.
        Scheme(BackgroundColor::Bright, 0x3f8cf2, 0xbfe3ff, 0xeaf5ff, 0.40f, 0xd7ecff, 0xc4e4ff,
               0x8c94a8),
        // Night: navy with a violet glow low down.
        Scheme(BackgroundColor::Dark, 0x0d1433, 0x3a3f7a, 0x5a4f8f, 0.45f, 0x2c3166, 0x3a3f7a,
               0x5c6088),
        // Overcast: soft greys with a hint of blue.
        Scheme(BackgroundColor::Gray, 0x76808f, 0xc3c9d2, 0xe2e5ea, 0.35f, 0xc9ced6, 0xd5d9df,
               0x8a8e98),
        // Dusk: plum above, pink at the horizon.
        Scheme(BackgroundColor::Purple, 0x4e2483, 0xd08ae6, 0xf6d9fb, 0.45f, 0xe0a8ee, 0xe9c0f3,
               0x8e7aa6),
        // Sunset: orange sky with a peach haze.
        Scheme(BackgroundColor::Orange, 0xee5a24, 0xffb36b, 0xffe3c0, 0.40f, 0xffc08f, 0xffd3a8,
               0xa08878),
    };
}

std::vector<SkyScheme> Parse(const std::string& text, std::vector<std::string>* errors) {
    std::vector<SkyScheme> out = Defaults();
    std::string why;
    auto root = eng::ParseJsonCapped(text, 16, &why);
    auto fail = [&](const std::string& message) {
        if (errors) errors->push_back(std::string(kFile) + ": " + message);
    };
    if (!root) {
        fail(why);
        return out;
    }
    if (!root->is_object() || !root->contains("schemes") || !(*root)["schemes"].is_array()) {
        fail("$: expected an object with a \"schemes\" list");
        return out;
    }
    const auto& list = (*root)["schemes"];
    // A wrong count is reported but does not stop the reading: with three entries in the file, the
    // first three are read and the last two stay built in.
    if (list.size() != out.size())
        fail("$.schemes: expected " + std::to_string(out.size()) +
             " schemes (one per background colour), got " + std::to_string(list.size()));
    for (size_t i = 0; i < list.size() && i < out.size(); ++i) {
        const auto& e = list[i];
        const std::string at = "$.schemes[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            fail(at + ": expected an object");
            continue;
        }
        // Work goes into a copy that is stored only when the whole entry is good, so one bad
        // colour never leaves a scheme half built in and half from the file.
        SkyScheme s = out[i];
        bool ok = true;
        for (const char* key : {"top", "horizon", "bottom", "fogNear", "fogFar", "ambient"}) {
            if (!e.contains(key)) {
                fail(at + ": missing \"" + key + "\"");
                ok = false;
            }
        }
        // The lookups below need their keys to exist: on a const JSON object, operator[] with a
        // missing key is undefined behaviour.
        if (!ok) continue;
        eng::Color fogNear, fogFar;
        // The call stands left of `&& ok` so that it runs even after an earlier failure, and one
        // pass reports every bad colour of the entry.
        ok = ReadColor(e["top"], at + ".top", s.sky.top, errors) && ok;
        ok = ReadColor(e["horizon"], at + ".horizon", s.sky.horizon, errors) && ok;
        ok = ReadColor(e["bottom"], at + ".bottom", s.sky.bottom, errors) && ok;
        ok = ReadColor(e["fogNear"], at + ".fogNear", fogNear, errors) && ok;
        ok = ReadColor(e["fogFar"], at + ".fogFar", fogFar, errors) && ok;
        ok = ReadColor(e["ambient"], at + ".ambient", s.ambient, errors) && ok;
        // The only optional key; without it the built-in blend of this position stays.
        if (e.contains("horizonBlend")) {
            if (e["horizonBlend"].is_number() && e["horizonBlend"].get<float>() >= 0.0f &&
                e["horizonBlend"].get<float>() <= 1.0f)
                s.sky.horizonBlend = e["horizonBlend"].get<float>();
            else {
                fail(at + ".horizonBlend: expected a number from 0 to 1");
                ok = false;
            }
        }
        if (!ok) continue;
        s.fog = eng::Gradient({{fogNear, 0.0f}, {fogFar, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
        out[i] = s;
    }
    return out;
}

// Whatever the first call ends up with is kept, including the built-in skies after a failed read,
// so later changes to the file are not picked up by this engine.
const std::vector<SkyScheme>& Current(eng::Engine& engine) {
    if (Holder* h = engine.Services().Get<Holder>()) return h->schemes;
    auto made = std::make_shared<Holder>();
    std::string why;
    if (auto text = eng::DataFiles::ReadText(kFile, &why)) {
        std::vector<std::string> errors;
        made->schemes = Parse(*text, &errors);
        for (const std::string& e : errors) eng::Log::Error(e);
    } else {
        eng::Log::Warning(std::string(kFile) + ": " + why + "; using the built-in skies");
        made->schemes = Defaults();
    }
    // The returned reference points into the Holder, so it must be registered before the local
    // pointer goes away.
    engine.Services().Set<Holder>(made);
    return made->schemes;
}

void Apply(eng::Engine& engine, BackgroundColor id) {
    const std::vector<SkyScheme>& schemes = Current(engine);
    const int i = ToInt(id);
    // An id outside the list shows the first scheme. The list is never empty, since Parse starts
    // from Defaults, so index 0 exists.
    const SkyScheme& s =
        schemes.at(i >= 0 && i < static_cast<int>(schemes.size()) ? static_cast<size_t>(i) : 0);
    eng::RenderSettings& look = eng::RenderSettings::Of(engine);
    look.skybox = s.sky;
    look.fog = true;
    look.fogMode = eng::FogMode::Linear;
    look.fogGradient = s.fog;
    look.fogStartDistance = s.fogStart;
    look.fogEndDistance = s.fogEnd;
    look.ambientLight = s.ambient;
}

}  // namespace SkySchemes
