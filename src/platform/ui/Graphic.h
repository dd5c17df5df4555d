#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace eng {

class RectTransform;
struct UiDrawItem;

// Something a canvas draws in its node's rect: an image or a text. Drawn in hierarchy order
// (parents before children, siblings in order), and hit by the event system when raycastTarget
// is set.
class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    // The node's RectTransform, added when the object has none yet.
    RectTransform* GetRectTransform();

    // Multiplied into the colour by the widget that uses this graphic (a pressed button's tint).
    void SetTint(const Color& value) { tint = value; }
    const Color& GetTint() const { return tint; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Fills the kind-specific part of a draw item (geometry in `localRect`, already set to the
    // node's rect). False when there is nothing to draw.
    virtual bool BuildDrawItem(UiDrawItem& item) = 0;

private:
    Color tint = Color::white;
};

}  // namespace eng
