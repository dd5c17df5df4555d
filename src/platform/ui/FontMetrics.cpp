#include "platform/ui/FontMetrics.h"

namespace eng {

bool IsFullWidth(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) ||  // Hangul jamo
           (c >= 0x2E80 && c <= 0x303E) ||  // CJK radicals, punctuation
           (c >= 0x3041 && c <= 0x33FF) ||  // kana, CJK compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||  // Yi
           (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x20000 && c <= 0x3FFFD);  // supplementary ideographs
}

namespace {
bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B ||
           c == 0xFE0F;
}
}  // namespace

float HeadlessFontMetrics::Advance(std::string_view, char32_t c, float size) const {
    if (IsCombining(c)) return 0.0f;
    if (c == U' ' || c == U'\t') return 0.3f * size;
    if (IsFullWidth(c)) return size;
    return 0.55f * size;
}

float HeadlessFontMetrics::LineHeight(std::string_view, float size) const {
    return 1.2f * size;
}

float HeadlessFontMetrics::Ascent(std::string_view, float size) const {
    return 0.9f * size;
}

}  // namespace eng
