/*
 * Checks line breaking, overflow, alignment and UTF-8 decoding. Layout runs on the headless font
 * metrics, whose glyph widths are known, so breaks and baselines can be worked out by hand. Lines
 * lays out a string and keeps only the text of the resulting lines, while the alignment test reads
 * the baselines themselves.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

std::vector<std::string> Lines(std::string_view text, Rect rect, TextLayoutSettings s = {}) {
    HeadlessFontMetrics metrics;
    TextLayoutResult out;
    LayoutText(text, s, rect, metrics, out);
    std::vector<std::string> lines;
    for (const TextLine& l : out.lines) lines.push_back(l.text);
    return lines;
}

TEST(TextLayout, WrapsAtSpacesAndBetweenFullWidthGlyphs) {
    TextLayoutSettings s;
    s.fontSize = 10;  // Latin 5.5 wide, space 3, CJK 10
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // "tap to" takes 5 * 5.5 + 3 = 30.5 of 40, and " start" would add 30.5 more. "abcd" takes 22
    // of 23, so a fifth glyph does not fit. "+ 12" takes 19.5 of 25, with no room for a space and
    // a 10-wide glyph. The space at a break belongs to neither line.
    const Case cases[] = {
        {"words", "tap to start", 40, {"tap to", "start"}},
        {"explicit break", "Lv.\n1", 100, {"Lv.", "1"}},
        {"long word broken between glyphs", "abcdefgh", 23, {"abcd", "efgh"}},
        // Chinese needs no spaces to break: 3 glyphs per 30-wide line.
        {"caption", "秒秒秒秒秒", 30, {"秒秒秒", "秒秒"}},
        {"mixed", "+ 12 分", 25, {"+ 12", "分"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text, {0, 0, c.width, 1000}, s), c.lines);
    }
}

TEST(TextLayout, OverflowKeepsOneLineAndTruncateDropsLinesThatDoNotFit) {
    TextLayoutSettings s;
    s.fontSize = 10;  // 12 per line
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lines("tap to start", {0, 0, 10, 100}, s), std::vector<std::string>{"tap to start"});
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    // Width 1 is narrower than a glyph, yet a line still takes one, so layout moves on. Two lines
    // of 12 fit in a height of 25; the third would need 36 and is dropped until vertical overflow
    // is allowed.
    EXPECT_EQ(Lines("a b c", {0, 0, 1, 25}, s), (std::vector<std::string>{"a", "b"}));
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Lines("a b c", {0, 0, 1, 25}, s).size(), 3u);
}

TEST(TextLayout, AlignmentPlacesBaselinesInTheRect) {
    HeadlessFontMetrics metrics;
    TextLayoutSettings s;
    s.fontSize = 10;
    const Rect rect{-50, -50, 100, 100};
    struct Case {
        TextAnchor anchor;
        float x, baselineY;
    };
    // "ab" is 11 wide, one line 12 high with its baseline 9 below the line's top.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 50 - 9},
        {TextAnchor::MiddleCenter, -5.5f, 6 - 9},
        {TextAnchor::LowerRight, 50 - 11, -50 + 12 - 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        s.alignment = c.anchor;
        TextLayoutResult out;
        LayoutText("ab", s, rect, metrics, out);
        ASSERT_EQ(out.lines.size(), 1u);
        EXPECT_NEAR(out.lines[0].baseline.x, c.x, 1e-4f);
        EXPECT_NEAR(out.lines[0].baseline.y, c.baselineY, 1e-4f);
    }
}

TEST(TextLayout, InvalidUtf8ShowsReplacementCharacters) {
    // FF cannot start a sequence and gives one replacement. E5 88 is cut short by 'z' and gives
    // one for both bytes, and the 'z' itself is kept. The letter also ends the hex escape in the
    // literal; one from a to f would be read as part of it.
    const std::u32string decoded = DecodeUtf8("a\xFF\xE5\x88z\xE5\x88\x86");
    EXPECT_EQ(decoded, (std::u32string{U'a', 0xFFFD, 0xFFFD, U'z', U'分'}));
    std::string round;
    for (char32_t c : DecodeUtf8("Lv.1 秒 ok")) AppendUtf8(round, c);
    EXPECT_EQ(round, "Lv.1 秒 ok");
    // An overlong encoding of '/' is not a path separator in disguise.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), std::u32string(1, 0xFFFD));
}

}  // namespace
}  // namespace eng
