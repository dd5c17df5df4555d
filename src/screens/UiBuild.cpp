/*
 * Node and Fill create positioned child objects, while Picture and Label add a graphic to an
 * object that exists already. The remaining node helpers combine these two steps. The order
 * matters when a node gets both a picture and words: the picture has to be added first, because
 * Label checks for a graphic to decide where the text goes.
 */
#include "screens/UiBuild.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UiStyle.h"

namespace UiBuild {

void ScreenRoot(eng::GameObject& root, int order) {
    root.AddComponent<eng::Canvas>()->sortingOrder = order;
    // Tall and wide screens both keep the whole layout in view.
    root.AddComponent<eng::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root.AddComponent<eng::RectTransform>();
}

eng::RectTransform* Node(eng::GameObject& parent, const std::string& name, eng::Vector2 position,
                         eng::Vector2 size, eng::Vector2 anchor) {
    eng::GameObject* go = eng::CreateGameObject(name, parent.transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    // With both anchors on the same point the parent's size adds nothing, so the size delta is the
    // node's actual size.
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

eng::RectTransform* Fill(eng::GameObject& parent, const std::string& name, eng::Vector2 insetMin,
                         eng::Vector2 insetMax) {
    eng::GameObject* go = eng::CreateGameObject(name, parent.transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    // Anchors on opposite corners make the node follow its parent's size; the offsets below then
    // pull its edges inwards.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetOffsetMin(insetMin);
    // The upper-right offset is measured outwards from the parent's corner, so the inset is
    // negated: an insetMax of {20, 30} becomes {-20, -30}.
    rt->SetOffsetMax({-insetMax.x, -insetMax.y});
    return rt;
}

eng::Image* Picture(eng::GameObject& node, const std::string& sprite, eng::Color color,
                    bool raycastTarget) {
    auto* image = node.AddComponent<eng::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

eng::Text* Label(eng::GameObject& node, const std::string& text, float fontSize, eng::Color color,
                 eng::TextAnchor alignment) {
    // A node draws one graphic only: on a button or a plate the words go on a child covering it.
    eng::GameObject* host = &node;
    // Fill is called without insets, so the child matches the node's area. The returned text then
    // belongs to the child, and hiding its object leaves the node's own picture visible.
    if (node.GetComponent<eng::Graphic>() != nullptr) host = Fill(node, "Label")->gameObject();
    auto* label = host->AddComponent<eng::Text>();
    label->text = text;
    label->font = UiStyle::kFont;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    label->raycastTarget = false;
    return label;
}

eng::Text* LabelNode(eng::GameObject& parent, const std::string& name, const std::string& text,
                     eng::Vector2 position, eng::Vector2 size, float fontSize, eng::Color color,
                     eng::TextAnchor alignment) {
    // The new node has no graphic yet, so Label puts the text on the node itself and not on a
    // child.
    eng::RectTransform* rt = Node(parent, name, position, size);
    return Label(*rt->gameObject(), text, fontSize, color, alignment);
}

eng::Text* PlatedCaption(eng::GameObject& parent, const std::string& name, const std::string& text,
                         eng::Vector2 position, eng::Vector2 size, float fontSize,
                         eng::Vector2 anchor) {
    eng::RectTransform* rt = Node(parent, name, position, size, anchor);
    // The plate must come before the label: it makes Label move the text to a child, which is
    // drawn over the plate.
    Picture(*rt->gameObject(), "pill", UiStyle::kCaptionPlate);
    return Label(*rt->gameObject(), text, fontSize, UiStyle::kTextLight);
}

eng::Button* ButtonNode(eng::GameObject& parent, const std::string& name, const std::string& sprite,
                        eng::Vector2 position, eng::Vector2 size, eng::Color color,
                        eng::Vector2 anchor) {
    eng::RectTransform* rt = Node(parent, name, position, size, anchor);
    // Picture ignores touches by default, so the background has to be made a raycast target for
    // the button to receive presses. A Label added to this node later goes on a child and lets
    // touches through to it.
    Picture(*rt->gameObject(), sprite, color, true);
    return rt->gameObject()->AddComponent<eng::Button>();
}

}  // namespace UiBuild
