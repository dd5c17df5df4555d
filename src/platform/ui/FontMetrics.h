#pragma once

#include <string_view>

namespace eng {

// What text layout needs to know about a font, in the units of the font size (a size-40 text
// asks with size 40 and gets widths for that size). The headless model uses
// HeadlessFontMetrics; the desktop binding swaps in the metrics of the real font files so that
// line breaks on screen match the ones the draw list reports.
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    virtual float Advance(std::string_view font, char32_t codePoint, float size) const = 0;
    // Distance between the baselines of two lines at line spacing 1.
    virtual float LineHeight(std::string_view font, float size) const = 0;
    // Height of the tallest glyphs above the baseline.
    virtual float Ascent(std::string_view font, float size) const = 0;
};

// Deterministic metrics for headless layout: Chinese, Japanese and Korean glyphs (and the other
// full-width forms) are one em wide, spaces 0.3 em, everything else 0.55 em; combining marks
// take no room. Lines are 1.2 em apart with an ascent of 0.9 em.
class HeadlessFontMetrics : public IFontMetrics {
public:
    float Advance(std::string_view font, char32_t codePoint, float size) const override;
    float LineHeight(std::string_view font, float size) const override;
    float Ascent(std::string_view font, float size) const override;
};

// Glyphs that take a full em and may break a line on either side (no spaces between words).
bool IsFullWidth(char32_t codePoint);

}  // namespace eng
