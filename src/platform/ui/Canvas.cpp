/*
 * Registers each canvas with the engine's UiSystem and works out its scale and root rectangle.
 * Awake registers it and OnEnable asks for its placement. ScaleFactor feeds RootRect, so screen
 * canvases are measured in scaled units.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void Canvas::Awake() {
    // Called for its side effect: it adds a RectTransform when the object has none.
    GetRectTransform();
    UiSystem& ui = UiSystem::Of(gameObject()->GetEngine());
    creationIndex = ui.NextCanvasIndex();
    if (!registered) ui.RegisterCanvas(this);
    registered = true;
}

void Canvas::OnEnable() {
    UiSystem::Of(gameObject()->GetEngine()).PlaceRootCanvas(*this);
}

RectTransform* Canvas::GetRectTransform() {
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so its own Canvas is not counted, and climbs through every ancestor,
    // since a canvas may sit several levels below another.
    for (const Transform* t = transform()->GetParent(); t; t = t->GetParent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1.0f;
    const auto* scaler = gameObject()->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->IsEnabled()) return 1.0f;
    return scaler->ComputeScale(UiSystem::Of(gameObject()->GetEngine()).ScreenSize());
}

Rect Canvas::RootRect() const {
    if (IsScreenSpace()) {
        // A 1920 by 1080 screen at scale 2 gives 960 by 540, starting at (-480, -270).
        const Vector2 size = UiSystem::Of(gameObject()->GetEngine()).ScreenSize() / ScaleFactor();
        return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    }
    const auto* rt = gameObject()->GetComponent<RectTransform>();
    // With no RectTransform the rect is 100 by 100 around its centre, starting at (-50, -50).
    const Vector2 size = rt ? rt->GetSizeDelta() : Vector2(100, 100);
    const Vector2 pivot = rt ? rt->GetPivot() : Vector2(0.5f, 0.5f);
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

}  // namespace eng
