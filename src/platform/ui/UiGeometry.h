#pragma once

#include "platform/core/Math.h"

namespace eng {

// Axis-aligned rectangle, y up: (x, y) is the lower-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rect MinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    // Edges count as inside, so that two touching buttons leave no dead line between them.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool Overlaps(const Rect& o) const {
        return x <= o.XMax() && o.x <= XMax() && y <= o.YMax() && o.y <= YMax();
    }
    bool operator==(const Rect&) const = default;
};

// Intersection of two rectangles; empty (zero size at a's corner clamped into b) when apart.
Rect Intersect(const Rect& a, const Rect& b);

// Scale of a canvas that scales with the screen: the width ratio and the height ratio blended in
// log space by `match` (0 = follow the width, 1 = follow the height). Log space keeps a window
// twice as wide and half as tall at scale 1 for match 0.5.
float CanvasScaleFactor(Vector2 screen, Vector2 reference, float match);

// Where a rect node sits inside its parent. `parent` is the parent's rect in the parent's own
// space (origin at the parent's pivot). The result's rect is in the node's space (origin at its
// pivot) and `pivotPosition` is that origin in the parent's space.
struct ResolvedRect {
    Vector2 pivotPosition{0, 0};
    Rect rect;
};
ResolvedRect ResolveRect(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 anchoredPosition, Vector2 sizeDelta);

// Point of the plane z = 0 of a node that a screen point hits, looking straight along +z (the
// screen canvases are drawn with an orthographic projection). False when the node is seen edge
// on. `worldToLocal` maps screen pixels into the node's space.
bool ScreenPointToLocal(const Matrix4& worldToLocal, Vector2 screenPoint, Vector2& local);

// Axis-aligned bounds of a local rect carried through a matrix (x and y of the result).
Rect TransformedBounds(const Matrix4& localToOut, const Rect& local);

}  // namespace eng
