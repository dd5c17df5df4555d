#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLayoutSettings {
    std::string_view font;
    float fontSize = 14.0f;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
};

// One laid-out line: its text (valid UTF-8), the left end of its baseline and its advance width,
// in the units of the rect it was laid out in.
struct TextLine {
    std::string text;
    Vector2 baseline{0, 0};
    float width = 0.0f;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // lines kept × line height
    bool truncated = false;
};

// Lays UTF-8 text out in `rect`: explicit line breaks, greedy word wrap at spaces (and on either
// side of full-width glyphs, which need no spaces), a word wider than the rect broken between
// glyphs, lines that do not fit the rect's height dropped when truncating. Invalid UTF-8 shows
// as U+FFFD rather than failing, since captions may come from outside data.
void LayoutText(std::string_view utf8, const TextLayoutSettings& settings, const Rect& rect,
                const IFontMetrics& metrics, TextLayoutResult& out);

// Width of the text on one line per paragraph, ignoring the rect (for sizing to content).
float MeasureTextWidth(std::string_view utf8, std::string_view font, float size,
                       const IFontMetrics& metrics);

std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace eng
