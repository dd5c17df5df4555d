#pragma once

#include "platform/core/Component.h"

namespace eng {

// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable false
// makes every button, toggle, slider and field below ignore presses (they still block what is
// under them), blocksRaycasts false lets presses fall through to whatever is below. Groups
// nest by multiplying (alpha) and AND-ing (the flags) unless ignoreParentGroups is set.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace eng
