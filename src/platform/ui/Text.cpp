/*
 * Lays out a label on demand and hands the lines to the draw list. GetLayout compares the current
 * settings with the key of the last layout and calls LayoutText only on a mismatch. It returns a
 * reference to the cached result, which a later call may overwrite, so BuildDrawItem copies the
 * lines it needs.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

namespace eng {

const TextLayoutResult& Text::GetLayout() {
    const IFontMetrics& metrics = UiSystem::Of(gameObject()->GetEngine()).GetFontMetrics();
    const Rect rect = GetRectTransform()->GetRect();
    // The fields are compared in place so that a hit copies no strings; a new setting that affects
    // layout must be added here and to the key.
    const bool same = cached && cachedKey.text == text && cachedKey.font == font &&
                      cachedKey.fontSize == fontSize && cachedKey.lineSpacing == lineSpacing &&
                      cachedKey.alignment == alignment &&
                      cachedKey.horizontal == horizontalOverflow &&
                      cachedKey.vertical == verticalOverflow && cachedKey.rect == rect &&
                      cachedKey.metrics == &metrics;
    if (!same) {
        cachedKey = {
            text, font,    fontSize, lineSpacing, alignment, horizontalOverflow, verticalOverflow,
            rect, &metrics};
        TextLayoutSettings settings;
        settings.font = font;
        settings.fontSize = fontSize;
        settings.lineSpacing = lineSpacing;
        settings.alignment = alignment;
        settings.horizontalOverflow = horizontalOverflow;
        settings.verticalOverflow = verticalOverflow;
        LayoutText(text, settings, rect, metrics, cachedLayout);
        cached = true;
    }
    return cachedLayout;
}

float Text::GetPreferredWidth() const {
    const IFontMetrics& metrics = UiSystem::Of(gameObject()->GetEngine()).GetFontMetrics();
    // Reads neither the rect nor the wrap mode, so a node can be sized from it without depending
    // on its current size.
    return MeasureTextWidth(text, font, fontSize, metrics);
}

bool Text::BuildDrawItem(UiDrawItem& item) {
    if (text.empty()) return false;
    const TextLayoutResult& layout = GetLayout();
    // Text that is not empty can still have no lines, when truncation finds no room for even one.
    if (layout.lines.empty()) return false;
    item.kind = UiDrawKind::Text;
    item.text = text;
    item.font = font;
    item.fontSize = fontSize;
    item.alignment = alignment;
    item.lines = layout.lines;
    return true;
}

}  // namespace eng
