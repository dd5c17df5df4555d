/*
 * Linear lookups over the frame's items, which lie back to front: the text search runs to the end
 * so the last match wins, while the node search stops at its first match.
 */
#include "platform/ui/UiDrawList.h"

namespace eng {

const UiDrawItem* UiDrawList::FindText(std::string_view value) const {
    const UiDrawItem* found = nullptr;
    for (const UiDrawItem& item : items)
        if (item.kind == UiDrawKind::Text && item.text == value) found = &item;
    return found;
}

const UiDrawItem* UiDrawList::FindNode(ObjectId node) const {
    for (const UiDrawItem& item : items)
        if (item.node == node) return &item;
    return nullptr;
}

size_t UiDrawList::CountSprite(std::string_view value) const {
    size_t n = 0;
    for (const UiDrawItem& item : items)
        if (item.kind == UiDrawKind::Image && item.sprite == value) ++n;
    return n;
}

}  // namespace eng
