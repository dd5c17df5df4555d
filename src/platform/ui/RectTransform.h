#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;

// The rectangle of a UI node inside its parent's rectangle, in reference units (y up).
//
// The anchors pick two points A and B in the parent (fractions of its size), the size is
// (B − A) + sizeDelta, and the pivot sits at lerp(A, B, pivot) + anchoredPosition. Rotation and
// scale come from the object's Transform and turn about the pivot. The node's Transform local
// position is kept equal to its pivot position, so Transform's world getters give screen pixels
// under a screen canvas and world units under a world-space canvas; moving the Transform from
// outside (SetPosition, SetParent keeping the world position) is read back into the anchored
// position.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 GetAnchorMin() const { return anchorMin; }
    Vector2 GetAnchorMax() const { return anchorMax; }
    Vector2 GetPivot() const { return pivot; }
    Vector2 GetAnchoredPosition() const;
    Vector2 GetSizeDelta() const { return sizeDelta; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    void SetSizeDelta(Vector2 value);

    // Edges relative to the anchors: offsetMin is the lower-left corner minus A, offsetMax the
    // upper-right corner minus B. Setting one keeps the other edge where it is.
    Vector2 GetOffsetMin() const;
    Vector2 GetOffsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Makes the size along an axis `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the node's own space (origin at the pivot).
    Rect GetRect() const;
    Vector2 GetSize() const { return GetRect().Size(); }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;

    RectTransform* GetParentRect() const;
    // The root canvas this node is drawn by, or null when it is under none.
    Canvas* GetRootCanvas() const;

    // Places the node inside `parentRect` (the parent's rect) and writes its Transform local
    // position; returns the node's rect. Used by the layout pass.
    Rect ApplyLayout(const Rect& parentRect);

    // The UI components on the same object, looked up once and refreshed when the object's
    // component list changes.
    struct Siblings {
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        RectMask* mask = nullptr;
        Canvas* canvas = nullptr;
    };
    const Siblings& GetSiblings() const;

private:
    void SyncFromTransform(const Rect& parentRect) const;
    void WriteOwnPosition();
    // The parent's rect once the position the transform was moved to since the last layout has
    // been read back (nothing when there is no parent rect).
    std::optional<Rect> SyncedParentRect() const;
    // Lays the node out in `parentRect` (or as a root) and its children in the node's rect,
    // after the node's own settings changed: the parent's rect did not, so it is worked out once.
    void RelayoutIn(const std::optional<Rect>& parentRect);
    static void RelayoutChildren(RectTransform& node, const Rect& rect);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    mutable Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    mutable Vector2 written{0, 0};  // the local position we wrote last
    mutable bool hasWritten = false;

    mutable Siblings siblings;
    mutable size_t siblingsCount = 0;
    mutable ObjectId siblingsLast;
};

}  // namespace eng
