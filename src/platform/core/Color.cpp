/*
 * Blends colours and converts them to and from hex text. Lerp limits its factor and hands over to
 * LerpUnclamped; FromHex wraps TryFromHex and turns an empty result into an exception. ToHex
 * writes alpha even when it is 1, so "#FF0000" comes back as "#FF0000FF".
 */
#include "platform/core/Color.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

const Color Color::white{1, 1, 1, 1};
const Color Color::black{0, 0, 0, 1};
const Color Color::clear{0, 0, 0, 0};
const Color Color::red{1, 0, 0, 1};
const Color Color::green{0, 1, 0, 1};
const Color Color::blue{0, 0, 1, 1};
const Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
const Color Color::cyan{0, 1, 1, 1};
const Color Color::magenta{1, 0, 1, 1};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1};

Color Color::Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
    // A factor outside 0..1 extrapolates: from 0.2 to 0.6 at t = 1.5 gives 0.8.
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::TryFromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 1, so the six-digit form is opaque.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[i * 2]);
        const int lo = HexDigit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" becomes 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

Color Color::FromHex(std::string_view text) {
    if (auto c = TryFromHex(text)) return *c;
    throw std::invalid_argument("not a colour (expected #RRGGBB or #RRGGBBAA): \"" +
                                std::string(text) + "\"");
}

std::string Color::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float c : {r, g, b, a}) {
        // Clamping first keeps v within 0..255 and both digit indexes within the table. A channel
        // of 0.5 gives 127.5, which rounds to 128 and prints as "80".
        const int v = static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
        out += kDigits[v / 16];
        out += kDigits[v % 16];
    }
    return out;
}

}  // namespace eng
