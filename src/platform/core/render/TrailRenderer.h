#pragma once

#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Gradient.h"
#include "platform/core/Math.h"
#include "platform/core/render/Material.h"

namespace eng {

// A ribbon left behind by a moving object: the object's positions of the last `time` seconds
// (game time, so a paused game freezes its trails), drawn facing the camera, `startWidth` wide
// at the object and `endWidth` at the tail, coloured along its length by `colorGradient`
// (0 at the object, 1 at the tail).
class TrailRenderer : public Component {
public:
    // It only records where the ribbon is drawn: a headless run skips it.
    static constexpr bool kPresentationOnly = true;
    struct Point {
        Vector3 position{0, 0, 0};
        double time = 0.0;
    };

    float time = 0.5f;
    float startWidth = 0.5f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Gradient colorGradient;
    // Optional look; the renderer draws trails unlit and blended without one.
    MaterialRef material;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Drops every point (a ball that jumped back to the start leaves no streak across the map).
    void Clear();
    const std::deque<Point>& Points() const { return points; }
    // Width at a place along the trail, 0 at the object, 1 at the tail.
    float WidthAt(float along) const;
    // The game time the trail's points are stamped with.
    double Now() const;

private:
    std::deque<Point> points;
};

}  // namespace eng
