#include "platform/core/render/TrailRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/render/RenderWorld.h"

namespace eng {

void TrailRenderer::OnEnable() {
    RenderWorld::Of(gameObject()->GetEngine()).Add(this);
}

void TrailRenderer::OnDisable() {
    RenderWorld::Of(gameObject()->GetEngine()).Remove(this);
    points.clear();
}

double TrailRenderer::Now() const {
    return gameObject()->GetEngine().GetTime().time;
}

void TrailRenderer::LateUpdate() {
    double now = Now();
    while (!points.empty() && now - points.front().time > time) points.pop_front();
    if (!emitting) return;
    Vector3 p = transform()->GetPosition();
    // The newest point always follows the object; a new one is kept once it has moved far enough
    // from the one before.
    if (points.size() >= 2 &&
        glm::length(points[points.size() - 2].position - p) < minVertexDistance) {
        points.back() = {p, now};
        return;
    }
    points.push_back({p, now});
}

void TrailRenderer::Clear() {
    points.clear();
}

float TrailRenderer::WidthAt(float along) const {
    return Lerp(startWidth, endWidth, along);
}

}  // namespace eng
