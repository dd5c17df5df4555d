/*
 * Returns the RectTransform on the graphic's own object, adding one there if it is missing.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::GetRectTransform() {
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

}  // namespace eng
