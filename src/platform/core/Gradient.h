#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace eng {

struct GradientColorKey {
    Color color;  // alpha ignored: alpha has its own keys
    float time = 0.0f;
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    bool operator==(const GradientAlphaKey&) const = default;
};

// Colour ramp over 0..1: colour keys and alpha keys on separate timelines, blended linearly,
// each holding its nearest key's value outside its keys. Without colour keys the colour is
// white, without alpha keys the alpha is 1.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    // t is clamped to 0..1.
    Color Evaluate(float t) const;

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys; }

    // {"colorKeys": [{"time": 0, "color": "#RRGGBB"}], "alphaKeys": [{"time": 0, "alpha": 1}]};
    // a colour may also be an array [r, g, b] of 0..1 floats. Times must lie in 0..1. Throws
    // std::runtime_error naming the JSON path.
    static Gradient FromJson(const nlohmann::ordered_json& json, const std::string& jsonPath = "$");
    nlohmann::ordered_json ToJson() const;

    bool operator==(const Gradient&) const = default;

private:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

}  // namespace eng
