#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

// How a screen canvas maps reference units to pixels. With ScaleWithScreenSize the layout is
// authored for referenceResolution and scaled so that the width (match 0), the height (match
// 1) or a log-space blend of both fits the screen; with Expand the whole reference area fits,
// and the canvas grows past it along the screen's longer side.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.0f;  // MatchWidthOrHeight
    float scaleFactor = 1.0f;         // ConstantPixelSize

    float ComputeScale(Vector2 screenPixels) const;
};

}  // namespace eng
