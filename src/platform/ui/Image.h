#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace eng {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite (a named image that the renderer resolves; headless it is only its name) or a plain
// colour when the name is empty. A filled image shows the fillAmount part of its sprite: the
// horizontal and vertical fills crop the quad and its texture coordinates together, the radial
// fills are left to the renderer with the amount, origin and direction in the draw item.
class Image : public Graphic {
public:
    // Origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial fills 0..3 for the
    // bottom, right, top and left edge (Radial90: the bottom-left, top-left, top-right and
    // bottom-right corner).
    enum FillOrigin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };

    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Clamped to 0..1.
    void SetFillAmount(float amount);
    float GetFillAmount() const { return fillAmount; }

    // Gives the node the size of its sprite as registered with the UiSystem (anchors collapse
    // to the lower one). Logs a warning and changes nothing when the sprite has no known size.
    void SetNativeSize();

    bool BuildDrawItem(UiDrawItem& item) override;

private:
    float fillAmount = 1.0f;
};

}  // namespace eng
