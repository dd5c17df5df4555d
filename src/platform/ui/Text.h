#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace eng {

// A UTF-8 text label laid out in its node's rect with the UiSystem's font metrics. The lines
// are laid out again only when the text, the font settings, the rect or the metrics change.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "default";
    float fontSize = 40.0f;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // The lines as they would be drawn now.
    const TextLayoutResult& GetLayout();
    // Width of the text on one line per paragraph (for sizing a node to its text).
    float GetPreferredWidth() const;

    bool BuildDrawItem(UiDrawItem& item) override;

private:
    struct Key {
        std::string text, font;
        float fontSize = 0, lineSpacing = 0;
        TextAnchor alignment{};
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        Rect rect;
        const void* metrics = nullptr;
        bool operator==(const Key&) const = default;
    };
    Key cachedKey;
    bool cached = false;
    TextLayoutResult cachedLayout;
};

}  // namespace eng
