#pragma once

#include "frame/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

// One button of a shop grid: its parts that the shop restyles by the item's state, and the
// character or ball it stands for.
class ButtonData : public eng::Component {
public:
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Ref<eng::GameObject> lockIcon;
    eng::Ref<eng::Image> background;
    eng::Ref<eng::Text> ballName;  // ball shop only
    ItemId itemId = ItemId::A;
    BallId ballId = BallId::Ball0;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::RectTransform> iconRect;
};
