/*
 * Stateless rectangle and projection arithmetic for layout and hit testing. ResolveRect places a
 * node inside its parent, while the matrix helpers carry screen points onto a node's plane and
 * rects out of its space.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float CanvasScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // For a 2160 x 1920 screen, a 1080 x 1920 reference and match 0.5, the logs 1 and 0 blend to
    // 0.5, giving about 1.41.
    return std::exp2(LerpUnclamped(logW, logH, Clamp01(match)));
}

ResolvedRect ResolveRect(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 anchoredPosition, Vector2 sizeDelta) {
    const Vector2 a = parent.Min() + anchorMin * parent.Size();
    const Vector2 b = parent.Min() + anchorMax * parent.Size();
    // Equal anchors make sizeDelta the whole size; anchors 0 and 1 in a parent 400 wide with
    // sizeDelta -20 give 380.
    const Vector2 size = (b - a) + sizeDelta;
    ResolvedRect out;
    out.pivotPosition = a + (b - a) * pivot + anchoredPosition;
    out.rect = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    return out;
}

bool ScreenPointToLocal(const Matrix4& worldToLocal, Vector2 screenPoint, Vector2& local) {
    const Vector3 origin = Vector3(worldToLocal * Vector4(screenPoint, 0.0f, 1.0f));
    const Vector3 dir = Vector3(worldToLocal * Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    // Edge on, the ray runs parallel to the plane and the division below would have no usable
    // result.
    if (std::fabs(dir.z) < 1e-6f) return false;
    const float t = -origin.z / dir.z;
    local = Vector2(origin + dir * t);
    return true;
}

Rect TransformedBounds(const Matrix4& m, const Rect& r) {
    const Vector2 corners[4] = {r.Min(), {r.XMax(), r.y}, r.Max(), {r.x, r.YMax()}};
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (const Vector2& c : corners) {
        const Vector2 p = Vector2(m * Vector4(c, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

}  // namespace eng
