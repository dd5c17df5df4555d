#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

// One key of an AnimationCurve. Tangents are slopes (value per unit of time); an infinite
// tangent makes the segment hold the left key's value (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool operator==(const Keyframe&) const = default;
};

// An authored curve: cubic Hermite between keys with the tangents scaled by the segment
// length, clamped to the end keys' values outside them. No keys evaluates to 0, one key to
// its value. Keys are kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Zero tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float t) const;
    // Time of the last key (0 without keys): an authored easing runs over 0..LastKeyTime().
    float LastKeyTime() const;
    float FirstKeyTime() const;

    // Inserts in time order and returns the index. A key at the same time as an existing one
    // replaces it.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys; }
    size_t Length() const { return keys.size(); }

    // {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}; a bare array of
    // keys is accepted too. Tangents may be the strings "Infinity" / "-Infinity". Throws
    // std::runtime_error naming the JSON path (jsonPath is the prefix, e.g. "curves.slowDown").
    static AnimationCurve FromJson(const nlohmann::ordered_json& json,
                                   const std::string& jsonPath = "$");
    nlohmann::ordered_json ToJson() const;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys;
};

}  // namespace eng
