#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

class GameObject;
class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over everything, in screen pixels
    ScreenSpaceCamera,   // covers the screen at planeDistance in front of worldCamera
    WorldSpace,          // a rect placed in the 3D scene by its Transform (ball labels)
};

// Root of a UI tree. A canvas under another canvas is drawn as part of that one; only root
// canvases are laid out, sorted and hit-tested. Screen canvases take their size from the
// screen divided by the CanvasScaler's scale; a world-space canvas keeps its own rect and
// Transform.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Distance of a camera canvas from its camera (only the renderer uses it, and the draw order
    // of camera canvases with the same sorting order: nearer is drawn later).
    float planeDistance = 100.0f;
    // Higher is drawn later and hit first, within the same kind of canvas. Overlay canvases are
    // always above camera canvases.
    int sortingOrder = 0;
    // The camera object the renderer places a camera canvas in front of.
    Ref<GameObject> worldCamera;

    void Awake() override;
    void OnEnable() override;

    RectTransform* GetRectTransform();
    bool IsRootCanvas() const;
    bool IsScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // Pixels per reference unit for a screen canvas (from the CanvasScaler, 1 without one).
    float ScaleFactor() const;
    // The root rect in the canvas's own space (origin at its centre for a screen canvas).
    Rect RootRect() const;
    uint64_t CreationIndex() const { return creationIndex; }

private:
    uint64_t creationIndex = 0;
    bool registered = false;
};

}  // namespace eng
