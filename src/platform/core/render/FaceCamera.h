#pragma once

#include "platform/core/Component.h"

namespace eng {

// Marks an object (a world-space label's canvas) that the renderer turns to face the camera
// every frame, after all game movement, so labels stay readable from any camera placement.
// With keepUpright the label only turns about the world up axis.
class FaceCamera : public Component {
public:
    bool keepUpright = false;
};

}  // namespace eng
