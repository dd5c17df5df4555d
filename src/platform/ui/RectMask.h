#pragma once

#include "platform/core/Component.h"

namespace eng {

// Clips the drawing and the hit testing of everything below this node to its rect (the
// viewport of a scroll view): a shop button scrolled out of view can neither be seen nor
// pressed.
class RectMask : public Component {};

}  // namespace eng
