/*
 * Builds, samples and serialises keyframed curves. The constructor sorts its keys, AddKey inserts
 * at the sorted place and FromJson refuses unordered input, because Evaluate relies on time order
 * for its end clamps and its binary search. FromJson and ToJson mirror each other, with infinite
 * tangents travelling as strings. Malformed JSON content is reported through Fail as an exception
 * that carries the path of the offending element.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    // Stable, so keys with equal times keep the order they were given in. Duplicates survive here,
    // whereas AddKey replaces them and FromJson rejects them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below. The curve collapses to one key, so v1 is dropped and
    // Evaluate returns v0 everywhere.
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    // Giving both facing tangents the chord's slope makes the cubic a straight line. From (0, 0)
    // to (2, 4) the slope is 2, and at t = 1 the tangent terms cancel (+0.5 and -0.5), leaving 0.5
    // * 4 = 2.
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({{t0, value, 0, 0}});
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // Together with the next check this leaves only times strictly between the end keys, so the
    // search below finds a key that has a predecessor.
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key strictly after t; the segment is [hi - 1, hi].
    const auto it = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Must come before the polynomial, where an infinite tangent would produce infinities or NaN.
    // One infinite side is enough and its sign does not matter; the value jumps when t reaches
    // b.time.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // h00 and h01 weigh the two values and add up to 1; h10 and h11 weigh the slopes. With values
    // 0 and 1 and flat tangents, s = 0.25 gives h01 = -0.03125 + 0.1875 = 0.15625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::LastKeyTime() const {
    return keys.empty() ? 0.0f : keys.back().time;
}
float AnimationCurve::FirstKeyTime() const {
    return keys.empty() ? 0.0f : keys.front().time;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one, so a single comparison detects an equal
    // time and the same position serves for insertion.
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float v) { return k.time < v; });
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        // Inserting may reallocate the vector, so the index is computed from the returned
        // iterator.
        it = keys.insert(it, key);
    }
    return static_cast<int>(it - keys.begin());
}

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

// An absent optional field reads as 0, which for a tangent means flat. A field that is present
// with the wrong type fails even when it is optional.
float ReadNumber(const nlohmann::ordered_json& obj, const char* name, const std::string& path,
                 bool allowInfinity, bool required) {
    const std::string at = path + "." + name;
    const auto it = obj.find(name);
    if (it == obj.end()) {
        if (required) Fail(at, "missing (expected a number)");
        return 0.0f;
    }
    if (it->is_number()) {
        const double v = it->get<double>();
        if (!std::isfinite(v)) Fail(at, "expected a finite number");
        return static_cast<float>(v);
    }
    if (allowInfinity && it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    Fail(at,
         allowInfinity ? "expected a number, \"Infinity\" or \"-Infinity\"" : "expected a number");
}

nlohmann::ordered_json TangentJson(float v) {
    // Counterpart of the string cases in ReadNumber: JSON has no infinite number, so a step would
    // otherwise be lost on saving.
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

}  // namespace

AnimationCurve AnimationCurve::FromJson(const nlohmann::ordered_json& json,
                                        const std::string& jsonPath) {
    // Points into the caller's JSON, at either the bare array or its "keys" member, without
    // copying it. listPath follows the same choice, so errors read like "$.keys[2].time".
    const nlohmann::ordered_json* list = &json;
    std::string listPath = jsonPath;
    if (json.is_object()) {
        const auto it = json.find("keys");
        if (it == json.end()) Fail(jsonPath + ".keys", "missing (expected an array of keys)");
        list = &*it;
        listPath = jsonPath + ".keys";
    }
    if (!list->is_array()) Fail(listPath, "expected an array of keys");
    std::vector<Keyframe> keys;
    keys.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& k = (*list)[i];
        const std::string at = listPath + "[" + std::to_string(i) + "]";
        if (!k.is_object()) Fail(at, "expected a key object");
        Keyframe key;
        key.time = ReadNumber(k, "time", at, false, true);
        key.value = ReadNumber(k, "value", at, false, true);
        key.inTangent = ReadNumber(k, "inTangent", at, true, false);
        key.outTangent = ReadNumber(k, "outTangent", at, true, false);
        // Equal times are refused as well: 0, 1, 1 fails at index 2. Checking here reports the
        // mistake instead of letting the constructor sort it away.
        if (!keys.empty() && key.time <= keys.back().time)
            Fail(at + ".time", "keys must be in increasing time order");
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

nlohmann::ordered_json AnimationCurve::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Keyframe& k : keys) {
        nlohmann::ordered_json key;
        key["time"] = k.time;
        key["value"] = k.value;
        key["inTangent"] = TangentJson(k.inTangent);
        key["outTangent"] = TangentJson(k.outTangent);
        list.push_back(std::move(key));
    }
    nlohmann::ordered_json out;
    out["keys"] = std::move(list);
    return out;
}

}  // namespace eng
