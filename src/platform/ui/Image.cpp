/*
 * Keeps the fill amount in range, sizes the node from its sprite and writes the image part of a
 * draw item. BuildDrawItem expects localRect to hold the full node rect on entry and crops it in
 * place.
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void Image::SetFillAmount(float amount) {
    fillAmount = Clamp01(amount);
}

void Image::SetNativeSize() {
    const auto size = UiSystem::Of(gameObject()->GetEngine()).GetSpriteSize(sprite);
    if (!size) {
        Log::Warning("Image " + gameObject()->GetName() + ": no native size for sprite \"" +
                     sprite + "\"");
        return;
    }
    RectTransform* rt = GetRectTransform();
    // With both anchors equal the parent's size adds nothing, so the size delta is the size
    // itself.
    rt->SetAnchorMax(rt->GetAnchorMin());
    rt->SetSizeDelta(*size);
}

bool Image::BuildDrawItem(UiDrawItem& item) {
    item.kind = UiDrawKind::Image;
    item.sprite = sprite;
    item.imageType = type;
    item.fillMethod = fillMethod;
    item.fillOrigin = fillOrigin;
    item.fillAmount = type == ImageType::Filled ? fillAmount : 1.0f;
    item.fillClockwise = fillClockwise;
    item.uv = {0, 0, 1, 1};
    if (type != ImageType::Filled) return true;
    // A bar at 0.05 % would be a sliver the width of a rounding error; draw nothing instead.
    if (fillAmount < 0.001f) return false;
    Rect& r = item.localRect;
    if (fillMethod == FillMethod::Horizontal) {
        const float shown = r.width * fillAmount;
        // Filling from the far side also shifts the start: width 200 at 0.25 shows 50, so x grows
        // by 150 and uv.x becomes 0.75.
        if (fillOrigin == OriginRight) {
            r.x += r.width - shown;
            item.uv.x = 1.0f - fillAmount;
        }
        r.width = shown;
        item.uv.width = fillAmount;
    } else if (fillMethod == FillMethod::Vertical) {
        const float shown = r.height * fillAmount;
        if (fillOrigin == OriginTop) {
            r.y += r.height - shown;
            item.uv.y = 1.0f - fillAmount;
        }
        r.height = shown;
        item.uv.height = fillAmount;
    }
    return true;
}

}  // namespace eng
