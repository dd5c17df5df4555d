/*
 * Chooses the looks for an object from its template description and passes the work to the ball,
 * runner and road builders. DressModel branches on the template's name, works out an enumeration
 * member from the entry's id or settings, reads the optional settings with fallbacks and then
 * calls the matching dress function. The trail is the one look set up here directly, on a
 * component of the object itself.
 */
#include "presentation/art/ArtLibrary.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/render/TrailRenderer.h"
#include "presentation/art/BallSkins.h"
#include "presentation/art/CostumeCharacters.h"
#include "presentation/art/RoadArt.h"

namespace {

// A missing key, a value that is not a string and text that does not parse as a colour all end in
// the fallback, so a bad setting never stops the dressing.
eng::Color ColorSetting(const nlohmann::ordered_json& s, const char* key, eng::Color fallback) {
    auto it = s.find(key);
    if (it == s.end() || !it->is_string()) return fallback;
    return eng::Color::TryFromHex(it->get<std::string>()).value_or(fallback);
}

// The entry's id is tried as a member name first; the integer under `indexKey` counts only when
// that fails. Empty when neither matches.
template <class E>
std::optional<E> IdOf(const TemplateDesc& desc, const char* indexKey) {
    if (auto byName = EnumFromName<E>(desc.id)) return byName;
    auto it = desc.settings.find(indexKey);
    if (it != desc.settings.end() && it->is_number_integer())
        return EnumFromInt<E>(it->get<int64_t>());
    return std::nullopt;
}

}  // namespace

namespace ArtLibrary {

bool DressModel(eng::GameObject& root, const TemplateDesc& desc) {
    const std::string& kind = desc.name;
    if (kind == "Ball" || kind == "BallDisplay") {
        // An integer skin that is a valid member overrides the name: an id naming Ball0 with skin
        // 3 takes the member for 3. With a skin outside the enumeration, the name's member stays.
        auto id = IdOf<BallId>(desc, "skin");
        // The skin number picks the pattern; the entry's id only says which slot it fills.
        if (auto it = desc.settings.find("skin");
            it != desc.settings.end() && it->is_number_integer())
            if (auto bySkin = EnumFromInt<BallId>(it->get<int64_t>())) id = bySkin;
        if (!id) {
            eng::Log::Warning("Ball art: no skin for \"" + desc.id + "\"");
            return false;
        }
        DressBall(root, *id, ColorSetting(desc.settings, "color", BallSkins::DefaultColor(*id)));
        return true;
    }
    if (kind == "Trail") {
        // Here the name wins over the skin number, the reverse of the ball branch, and an entry
        // matching neither gets Ball0, so a trail is never refused.
        const BallId id = IdOf<BallId>(desc, "skin").value_or(BallId::Ball0);
        // Kept when "time" is missing, not a number, zero or negative.
        float seconds = 0.35f;
        if (auto it = desc.settings.find("time");
            it != desc.settings.end() && it->is_number() && it->get<float>() > 0.0f)
            seconds = it->get<float>();
        DressTrail(root, id, ColorSetting(desc.settings, "color", BallSkins::DefaultColor(id)),
                   seconds);
        return true;
    }
    if (kind == "Letter" || kind == "LetterDisplay" || kind == "Costume" ||
        kind == "CostumeDisplay") {
        // Runners are found by name alone, with no number to fall back on; an unknown name logs a
        // warning and leaves the object undressed.
        auto id = EnumFromName<ItemId>(desc.id);
        if (!id) {
            eng::Log::Warning("Runner art: no character \"" + desc.id + "\"");
            return false;
        }
        CostumeCharacters::DressRunner(root, *id, desc.settings);
        return true;
    }
    // Other template names are no error, so this returns without a warning.
    return false;
}

void DressBall(eng::GameObject& holder, BallId id) {
    DressBall(holder, id, BallSkins::DefaultColor(id));
}

void DressBall(eng::GameObject& holder, BallId id, eng::Color color) {
    BallSkins::Dress(holder, id, color);
}

void DressTrail(eng::GameObject& root, BallId id, eng::Color color, float seconds) {
    (void)id;
    // An existing trail is reused and its values overwritten, so dressing twice does not add a
    // second component.
    auto* trail = root.GetComponent<eng::TrailRenderer>();
    if (trail == nullptr) trail = root.AddComponent<eng::TrailRenderer>();
    trail->time = seconds;
    trail->startWidth = 0.9f;
    trail->endWidth = 0.0f;
    trail->minVertexDistance = 0.15f;
    // Bright at the ball, fading out along the tail.
    trail->colorGradient =
        eng::Gradient({{color, 0.0f}, {eng::Color::Lerp(color, eng::Color::white, 0.5f), 1.0f}},
                      {{0.85f, 0.0f}, {0.0f, 1.0f}});
}

void DressRunner(eng::GameObject& root, ItemId id) {
    CostumeCharacters::DressRunner(root, id);
}

eng::MeshRef BuildRoadMesh(const std::vector<eng::Vector3>& points, float width) {
    return RoadArt::BuildRoadMesh(points, width);
}

}  // namespace ArtLibrary
