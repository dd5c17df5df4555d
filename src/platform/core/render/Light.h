#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace eng {

// A directional light shining along its object's forward. The first enabled one lights the
// scene; without one the renderer uses a soft light from above and behind the camera.
class Light : public Component {
public:
    Color color = Color::white;
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
