/*
 * Resolves a node's rect from anchors, pivot, position and size, and keeps the Transform's local
 * position in step with it. GetRect asks upward through the parents, while ApplyLayout and
 * RelayoutChildren write positions downward. `written` holds the position the layout last wrote,
 * so a move made directly on the Transform can be recognised and turned back into
 * anchoredPosition. Setters for anchors, pivot, size and offsets share one order:
 * SyncedParentRect, change the fields, RelayoutIn.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace eng {

// Looks one level up only: under a parent without a RectTransform, the node counts as a root.
RectTransform* RectTransform::GetParentRect() const {
    const Transform* parent = transform()->GetParent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Keeps overwriting on the way up, so the outermost of nested canvases wins.
Canvas* RectTransform::GetRootCanvas() const {
    Canvas* root = nullptr;
    for (const Transform* t = transform(); t; t = t->GetParent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

const RectTransform::Siblings& RectTransform::GetSiblings() const {
    const auto& components = gameObject()->Components();
    const ObjectId last = components.empty() ? ObjectId{} : components.back()->GetId();
    // Components are only ever appended or removed, so the count and the last one's id
    // together change whenever the list does.
    if (components.size() != siblingsCount || !(last == siblingsLast)) {
        siblings = {};
        // Through the cast that remembers each class's answer: a UI of a few hundred nodes asks
        // this of every component of every node when it is first laid out.
        for (const auto& c : components) {
            Component* raw = c.get();
            if (!siblings.graphic) siblings.graphic = detail::ComponentCast<Graphic>(raw);
            if (!siblings.group) siblings.group = detail::ComponentCast<CanvasGroup>(raw);
            if (!siblings.mask) siblings.mask = detail::ComponentCast<RectMask>(raw);
            if (!siblings.canvas) siblings.canvas = detail::ComponentCast<Canvas>(raw);
        }
        siblingsCount = components.size();
        siblingsLast = last;
    }
    return siblings;
}

Rect RectTransform::GetRect() const {
    if (const RectTransform* parent = GetParentRect())
        return ResolveRect(parent->GetRect(), anchorMin, anchorMax, pivot, anchoredPosition,
                           sizeDelta)
            .rect;
    // Reached only without a parent rect, so a canvas nested in another rect is laid out like a
    // plain node.
    if (const Canvas* canvas = GetSiblings().canvas) return canvas->RootRect();
    // The pivot sits at the origin: size (100, 40) with pivot (0.5, 0.5) starts at (-50, -20).
    return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = GetRect();
    // Corner order is bottom-left, top-left, top-right, bottom-right.
    const Vector2 local[4] = {r.Min(), {r.x, r.YMax()}, r.Max(), {r.XMax(), r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = transform()->TransformPoint(Vector3(local[i], 0.0f));
}

void RectTransform::SyncFromTransform(const Rect& parentRect) const {
    // Before the first layout there is no written position to compare with, so the stored
    // anchoredPosition stands.
    if (!hasWritten) return;
    const Vector3& local = transform()->GetLocalPosition();
    if (local.x == written.x && local.y == written.y) return;
    // With a zero anchored position this is where the anchors alone put the pivot. If that is
    // (100, 0) and the Transform was moved to (130, 20), anchoredPosition becomes (30, 20).
    const Vector2 base =
        ResolveRect(parentRect, anchorMin, anchorMax, pivot, {0, 0}, sizeDelta).pivotPosition;
    anchoredPosition = Vector2(local) - base;
    written = Vector2(local);
}

Vector2 RectTransform::GetAnchoredPosition() const {
    if (const RectTransform* parent = GetParentRect()) SyncFromTransform(parent->GetRect());
    return anchoredPosition;
}

Rect RectTransform::ApplyLayout(const Rect& parentRect) {
    SyncFromTransform(parentRect);
    const ResolvedRect r =
        ResolveRect(parentRect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    const Vector3& local = transform()->GetLocalPosition();
    // Writes only on a real change, and keeps z, which the layout does not control.
    if (local.x != r.pivotPosition.x || local.y != r.pivotPosition.y)
        transform()->SetLocalPosition(Vector3(r.pivotPosition, local.z));
    written = r.pivotPosition;
    hasWritten = true;
    return r.rect;
}

// Moving a node changes neither its size nor its rect around the pivot, so the children need no
// new layout.
void RectTransform::WriteOwnPosition() {
    if (RectTransform* parent = GetParentRect()) ApplyLayout(parent->GetRect());
}

// Hands each fresh rect down, which spares every child a walk up through GetRect. A child without
// a RectTransform ends the descent on its branch.
void RectTransform::RelayoutChildren(RectTransform& node, const Rect& rect) {
    for (Transform* child : node.transform()->Children()) {
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>())
            RelayoutChildren(*rt, rt->ApplyLayout(rect));
    }
}

// Must run before a setter changes a field: the read-back resolves with the current anchors, pivot
// and size, and new values would measure a moved node from the wrong base.
std::optional<Rect> RectTransform::SyncedParentRect() const {
    const RectTransform* parent = GetParentRect();
    if (parent == nullptr) return std::nullopt;
    const Rect parentRect = parent->GetRect();
    SyncFromTransform(parentRect);
    return parentRect;
}

void RectTransform::RelayoutIn(const std::optional<Rect>& parentRect) {
    // The rect the layout returns is the one GetRect() would give: the same parent rect and
    // settings, the position read back already.
    RelayoutChildren(*this, parentRect ? ApplyLayout(*parentRect) : GetRect());
}

void RectTransform::SetAnchorMin(Vector2 value) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    anchorMin = value;
    RelayoutIn(parentRect);
}

void RectTransform::SetAnchorMax(Vector2 value) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    anchorMax = value;
    RelayoutIn(parentRect);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    anchorMin = min;
    anchorMax = max;
    RelayoutIn(parentRect);
}

void RectTransform::SetPivot(Vector2 value) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    pivot = value;
    RelayoutIn(parentRect);
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    anchoredPosition = value;
    WriteOwnPosition();
}

// The getter first reads back any direct move of the Transform, so the other coordinate keeps its
// present value.
void RectTransform::SetAnchoredPositionX(float x) {
    SetAnchoredPosition({x, GetAnchoredPosition().y});
}

void RectTransform::SetAnchoredPositionY(float y) {
    SetAnchoredPosition({GetAnchoredPosition().x, y});
}

void RectTransform::SetSizeDelta(Vector2 value) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    sizeDelta = value;
    RelayoutIn(parentRect);
}

// The lower-left corner relative to the anchors: position 10, size delta 100 and pivot 0.5 give
// -40 here and 60 in GetOffsetMax.
Vector2 RectTransform::GetOffsetMin() const {
    return GetAnchoredPosition() - sizeDelta * pivot;
}

Vector2 RectTransform::GetOffsetMax() const {
    return GetAnchoredPosition() + sizeDelta * (Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    // Moves the lower corner and leaves the upper one. From position 0, size delta 100 and pivot
    // 0.5 (offsets -50 and 50), a new minimum of -30 gives offset 20, size 80 and position 10, so
    // the maximum is still 50.
    const Vector2 offset = value - (anchoredPosition - sizeDelta * pivot);
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1, 1) - pivot);
    RelayoutIn(parentRect);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const std::optional<Rect> parentRect = SyncedParentRect();
    // The mirror case: from the same start, a new maximum of 70 gives size 120 and position 10,
    // and the minimum stays at -50.
    const Vector2 offset = value - (anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot));
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
    RelayoutIn(parentRect);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* parent = GetParentRect();
    const float parentSize = parent ? parent->GetRect().Size()[i] : 0.0f;
    Vector2 delta = sizeDelta;
    // The anchors already supply their share of the parent, and the delta adds the rest: parent
    // 400, anchors 0.25 to 0.75 and size 300 give 300 - 200 = 100. Without a parent rect the delta
    // is the whole size.
    delta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
    SetSizeDelta(delta);
}

}  // namespace eng
