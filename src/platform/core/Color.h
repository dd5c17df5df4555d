#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Linear RGBA colour, each channel nominally 0..1 (tweens with overshooting easings may leave
// that range for a moment, so nothing here clamps unless it says so).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float rValue, float gValue, float bValue, float aValue = 1.0f)
        : r(rValue), g(gValue), b(bValue), a(aValue) {}

    static const Color white;
    static const Color black;
    static const Color clear;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;

    // t clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t);
    static Color LerpUnclamped(const Color& from, const Color& to, float t);

    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional, hex digits in either case). Throws
    // std::invalid_argument naming the text when it is not one of those forms.
    static Color FromHex(std::string_view text);
    static std::optional<Color> TryFromHex(std::string_view text);
    // "#RRGGBBAA", channels clamped to 0..1 and rounded to the nearest byte.
    std::string ToHex() const;

    Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }

    bool operator==(const Color&) const = default;
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Channel-wise product (tinting).
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

}  // namespace eng
