#include "platform/ui/CanvasScaler.h"

#include "platform/ui/UiGeometry.h"

namespace eng {

float CanvasScaler::ComputeScale(Vector2 screenPixels) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    return CanvasScaleFactor(screenPixels, referenceResolution, matchWidthOrHeight);
}

}  // namespace eng
