/*
 * Turns UTF-8 text into positioned lines inside a rectangle. LayoutText decodes to code points,
 * looks up one advance for each, splits at newlines and lets WrapParagraph cut each paragraph into
 * spans. It then drops the lines that do not fit, aligns the rest and encodes them back to UTF-8.
 * Spans and advances share the same code point indices, so nothing may be inserted or removed
 * between decoding and output.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace eng {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = 1;
        // Stops at the end of the input or at a byte that is not a continuation; that byte is left
        // to be decoded as the next lead. For C3 A9 the lead gives 3, and 3 · 64 + 0x29 makes
        // U+00E9.
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= s.size()) break;
            const auto b = static_cast<unsigned char>(s[i + j]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Besides cut-off sequences this rejects overlong forms, surrogates and values past
        // U+10FFFF. C0 80 decodes to 0, below the two-byte minimum of 0x80, and so becomes one
        // U+FFFD.
        if (j <= static_cast<size_t>(extra) || cp < min || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Skip the lead byte and whatever continuation bytes were accepted, as one error.
            out.push_back(0xFFFD);
            i += std::max<size_t>(1, j);
            continue;
        }
        out.push_back(cp);
        i += j;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

struct LineSpan {
    size_t begin, end;  // code points [begin, end), trailing spaces excluded
    float width;
};

// Greedy wrap of one paragraph [begin, end) of `cps` into spans.
void WrapParagraph(const std::u32string& cps, const std::vector<float>& adv, size_t begin,
                   size_t end, bool wrap, float maxWidth, std::vector<LineSpan>& spans) {
    size_t lineStart = begin;
    while (true) {
        // Spaces at a wrap are dropped from the new line, but those that open the paragraph stay
        // as its indent.
        if (wrap) {
            while (lineStart < end && lineStart > begin && IsSpace(cps[lineStart])) ++lineStart;
        }
        float width = 0.0f;
        size_t i = lineStart;
        size_t breakAt = SIZE_MAX;  // a line may end before this index
        bool broke = false;
        for (; i < end; ++i) {
            const char32_t c = cps[i];
            if (wrap && i > lineStart) {
                // A line may end before a space and on either side of a full-width character, so
                // text written without spaces can still wrap.
                if (IsSpace(c) || IsFullWidth(c) || IsFullWidth(cps[i - 1])) breakAt = i;
            }
            // Spaces never force a break, and the first code point of a line is always accepted,
            // so each pass moves on even when the width is tiny. With advances of 10 and a width
            // of 45, "ab cde" overflows at "d" and is cut at the space into "ab" and "cde";
            // "abcdef" has no break point and is cut after "abcd".
            if (wrap && !IsSpace(c) && i > lineStart && width + adv[i] > maxWidth + 1e-3f) {
                const size_t cut = breakAt != SIZE_MAX ? breakAt : i;
                size_t trimmed = cut;
                while (trimmed > lineStart && IsSpace(cps[trimmed - 1])) --trimmed;
                // Summed again because the running width also covers what lies after the cut.
                float w = 0.0f;
                for (size_t k = lineStart; k < trimmed; ++k) w += adv[k];
                spans.push_back({lineStart, trimmed, w});
                lineStart = cut;
                broke = true;
                break;
            }
            width += adv[i];
        }
        if (broke) continue;
        size_t trimmed = end;
        if (wrap) {
            while (trimmed > lineStart && IsSpace(cps[trimmed - 1])) {
                --trimmed;
                width -= adv[trimmed];
            }
        }
        // An empty paragraph also gets a span, which is how blank lines take up height.
        spans.push_back({lineStart, trimmed, std::max(0.0f, width)});
        return;
    }
}

}  // namespace

void LayoutText(std::string_view utf8, const TextLayoutSettings& st, const Rect& rect,
                const IFontMetrics& metrics, TextLayoutResult& out) {
    out.truncated = false;
    out.width = 0.0f;
    out.height = 0.0f;
    const std::u32string cps = DecodeUtf8(utf8);
    std::vector<float> adv(cps.size(), 0.0f);
    for (size_t i = 0; i < cps.size(); ++i)
        if (cps[i] != U'\n' && cps[i] != U'\r')
            adv[i] = metrics.Advance(st.font, cps[i], st.fontSize);

    std::vector<LineSpan> spans;
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    size_t start = 0;
    // The extra step at i == size closes the last paragraph, so "a\n" gives two lines.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != U'\n') continue;
        size_t paraEnd = i;
        if (paraEnd > start && cps[paraEnd - 1] == U'\r') --paraEnd;
        WrapParagraph(cps, adv, start, paraEnd, wrap, rect.width, spans);
        start = i + 1;
    }
    // The loop above makes one empty span even for empty text.
    if (cps.empty()) spans.clear();

    const float lineHeight = metrics.LineHeight(st.font, st.fontSize) * st.lineSpacing;
    const float ascent = metrics.Ascent(st.font, st.fontSize);
    size_t keep = spans.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0) {
        // A height of 100 with lines of 30 keeps 3. The small margin stops rounding from losing a
        // line that fits exactly.
        const auto fit = static_cast<size_t>(std::max(0.0f, (rect.height + 1e-3f) / lineHeight));
        if (fit < keep) {
            keep = fit;
            out.truncated = true;
        }
    }
    out.height = lineHeight * static_cast<float>(keep);

    // Relies on TextAnchor's values running row by row, three columns to a row.
    const int column = static_cast<int>(st.alignment) % 3;
    const int row = static_cast<int>(st.alignment) / 3;
    float top = rect.YMax();
    if (row == 1) top = rect.Center().y + out.height * 0.5f;
    if (row == 2) top = rect.y + out.height;

    out.lines.resize(keep);
    for (size_t n = 0; n < keep; ++n) {
        const LineSpan& span = spans[n];
        TextLine& line = out.lines[n];
        line.text.clear();
        for (size_t k = span.begin; k < span.end; ++k) AppendUtf8(line.text, cps[k]);
        line.width = span.width;
        float x = rect.x;
        if (column == 1) x = rect.Center().x - span.width * 0.5f;
        if (column == 2) x = rect.XMax() - span.width;
        // With y up, later lines go down: a top of 100, a line height of 30 and an ascent of 20
        // put the baselines at 80, then 50. Line spacing does not scale the ascent, so it leaves
        // the first line in place under top alignment.
        line.baseline = {x, top - lineHeight * static_cast<float>(n) - ascent};
        out.width = std::max(out.width, span.width);
    }
}

float MeasureTextWidth(std::string_view utf8, std::string_view font, float size,
                       const IFontMetrics& metrics) {
    float widest = 0.0f, width = 0.0f;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0.0f;
        } else if (c != U'\r') {
            width += metrics.Advance(font, c, size);
        }
    }
    // The last paragraph has no newline to record its width, so it is compared here.
    return std::max(widest, width);
}

}  // namespace eng
