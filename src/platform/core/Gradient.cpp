/*
 * Evaluates a colour ramp and converts it to and from JSON. SetKeys, which the constructor also
 * uses, sorts both key lists by time, and Sample depends on that order for its binary search.
 * Evaluate runs Sample once for the colour and once for the alpha, then joins the results.
 * FromJson checks each key and throws through Fail with the path of the offending value, such as
 * "$.colorKeys[2].time"; ToJson writes a form that FromJson reads back.
 */
#include "platform/core/Gradient.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

Gradient::Gradient(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
    SetKeys(std::move(c), std::move(a));
}

void Gradient::SetKeys(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
    colorKeys = std::move(c);
    alphaKeys = std::move(a);
    // Stable, so keys with equal times keep the order they were given in. Two colour keys at 0.5
    // make a hard step: just below 0.5 the blend nears the first, and from 0.5 on it starts at the
    // second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](const auto& x, const auto& y) { return x.time < y.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                     [](const auto& x, const auto& y) { return x.time < y.time; });
}

namespace {

// Linear blend along one sorted key list; get(key) returns the value, lerp blends two values.
template <class Key, class Value, class Get, class Blend>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get, Blend blend) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // Finds the first key later than t. The two end checks above guarantee that it is neither the
    // first key nor end(), so both neighbours exist.
    const auto it = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float v, const Key& k) { return v < k.time; });
    const Key& a = *(it - 1);
    const Key& b = *it;
    const float span = b.time - a.time;
    // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4, a quarter of the way from a to b.
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return blend(get(a), get(b), f);
}

// Declared noreturn so that ReadColor may end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

float ReadUnit(const nlohmann::ordered_json& obj, const char* name, const std::string& path) {
    const std::string at = path + "." + name;
    const auto it = obj.find(name);
    if (it == obj.end()) Fail(at, "missing (expected a number in 0..1)");
    if (!it->is_number()) Fail(at, "expected a number in 0..1");
    const double v = it->get<double>();
    // The negated test also rejects NaN, for which both comparisons are false.
    if (!(v >= 0.0 && v <= 1.0)) Fail(at, "expected a number in 0..1");
    return static_cast<float>(v);
}

Color ReadColor(const nlohmann::ordered_json& obj, const std::string& path) {
    const std::string at = path + ".color";
    const auto it = obj.find("color");
    if (it == obj.end()) Fail(at, "missing (expected \"#RRGGBB\" or [r, g, b])");
    if (it->is_string()) {
        if (auto c = Color::TryFromHex(it->get_ref<const std::string&>())) return *c;
        Fail(at, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Alpha starts at 1, so an array of three channels gives an opaque colour.
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& v = (*it)[i];
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                Fail(at + "[" + std::to_string(i) + "]", "expected a number");
            ch[i] = v.get<float>();
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    Fail(at, "expected \"#RRGGBB\" or [r, g, b]");
}

const nlohmann::ordered_json* KeyList(const nlohmann::ordered_json& json, const char* name,
                                      const std::string& path) {
    const auto it = json.find(name);
    // An absent list is allowed and leaves the keys empty, which Evaluate turns into white or
    // alpha 1. A list that is present but null still fails the array check.
    if (it == json.end()) return nullptr;
    if (!it->is_array()) Fail(path + "." + name, "expected an array of keys");
    return &*it;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // NaN passes through the clamp. In Sample it would fail both end checks and make upper_bound
    // return end(), which must not be dereferenced.
    if (t != t) t = 0.0f;
    Color c = Sample(
        colorKeys, t, Color::white, [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); });
    // Replaces whatever alpha the colour blend produced, so the alpha stored in colour keys has no
    // effect here.
    c.a = Sample(
        alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

Gradient Gradient::FromJson(const nlohmann::ordered_json& json, const std::string& jsonPath) {
    if (!json.is_object()) Fail(jsonPath, "expected an object with colorKeys and alphaKeys");
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (const auto* list = KeyList(json, "colorKeys", jsonPath)) {
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string at = jsonPath + ".colorKeys[" + std::to_string(i) + "]";
            const auto& k = (*list)[i];
            if (!k.is_object()) Fail(at, "expected a key object");
            GradientColorKey key;
            key.time = ReadUnit(k, "time", at);
            key.color = ReadColor(k, at);
            // Alpha given in "#RRGGBBAA" or as a fourth channel is dropped. Otherwise two
            // gradients that look the same could compare unequal, as key comparison includes it.
            key.color.a = 1.0f;
            colors.push_back(key);
        }
    }
    if (const auto* list = KeyList(json, "alphaKeys", jsonPath)) {
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string at = jsonPath + ".alphaKeys[" + std::to_string(i) + "]";
            const auto& k = (*list)[i];
            if (!k.is_object()) Fail(at, "expected a key object");
            GradientAlphaKey key;
            key.time = ReadUnit(k, "time", at);
            key.alpha = ReadUnit(k, "alpha", at);
            alphas.push_back(key);
        }
    }
    return Gradient(std::move(colors), std::move(alphas));
}

nlohmann::ordered_json Gradient::ToJson() const {
    nlohmann::ordered_json out;
    out["colorKeys"] = nlohmann::ordered_json::array();
    for (const auto& k : colorKeys) {
        // Hex when it is exact, so that authored files stay readable and a round trip is lossless.
        const std::string hex = k.color.ToHex().substr(0, 7);
        const Color back = Color::FromHex(hex);
        // Exact comparison is intended: a channel of 0.5 lies between 127/255 and 128/255, so hex
        // would change it and the colour is written as an array of floats instead.
        if (back.r == k.color.r && back.g == k.color.g && back.b == k.color.b)
            out["colorKeys"].push_back({{"time", k.time}, {"color", hex}});
        else
            out["colorKeys"].push_back(
                {{"time", k.time}, {"color", {k.color.r, k.color.g, k.color.b}}});
    }
    out["alphaKeys"] = nlohmann::ordered_json::array();
    for (const auto& k : alphaKeys)
        out["alphaKeys"].push_back({{"time", k.time}, {"alpha", k.alpha}});
    return out;
}

}  // namespace eng
