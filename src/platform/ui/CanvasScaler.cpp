/*
 * Derives one scale factor from the screen size, trying the constant mode first, then Expand, then
 * the width/height match.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>

#include "platform/ui/UiGeometry.h"

namespace eng {

float CanvasScaler::ComputeScale(Vector2 screenPixels) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // The smaller ratio lets both sides fit: 1080x2400 against 1080x1920 gives min(1, 1.25) = 1.
    if (screenMatchMode == ScreenMatchMode::Expand && screenPixels.x > 0 && screenPixels.y > 0 &&
        referenceResolution.x > 0 && referenceResolution.y > 0)
        return std::min(screenPixels.x / referenceResolution.x,
                        screenPixels.y / referenceResolution.y);
    return CanvasScaleFactor(screenPixels, referenceResolution, matchWidthOrHeight);
}

}  // namespace eng
