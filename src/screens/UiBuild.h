#pragma once

// Small helpers that screen layouts are written with: each makes one named node under a parent
// and sets it up from UiStyle, so a layout reads as a list of what is where.

#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/ui/TextLayout.h"

namespace eng {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace UiBuild {

// Root of a screen: an overlay canvas scaled from the reference resolution, drawn at `order`.
void ScreenRoot(eng::GameObject& root, int order);

// A node centred on its anchor point (the parent's centre unless anchors are given).
eng::RectTransform* Node(eng::GameObject& parent, const std::string& name, eng::Vector2 position,
                         eng::Vector2 size, eng::Vector2 anchor = {0.5f, 0.5f});
// A node covering its parent, inset by `insetMin` (lower-left) and `insetMax` (upper-right).
eng::RectTransform* Fill(eng::GameObject& parent, const std::string& name,
                         eng::Vector2 insetMin = {0, 0}, eng::Vector2 insetMax = {0, 0});

// A plain image (a colour when the sprite is empty). Decorative: it takes no touches.
eng::Image* Picture(eng::GameObject& node, const std::string& sprite, eng::Color color,
                    bool raycastTarget = false);
// A label filling its node (a child covering it when the node already draws an image);
// labels never take touches, the button under them does.
eng::Text* Label(eng::GameObject& node, const std::string& text, float fontSize,
                 eng::Color color = eng::Color{1, 1, 1, 1},
                 eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
// A label on a child node of the given size.
eng::Text* LabelNode(eng::GameObject& parent, const std::string& name, const std::string& text,
                     eng::Vector2 position, eng::Vector2 size, float fontSize,
                     eng::Color color = eng::Color{1, 1, 1, 1},
                     eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
// A caption over the world: a node with the dark caption plate and the label on a child node
// drawn over it, so the text reads on any background. Hiding the node hides both.
eng::Text* PlatedCaption(eng::GameObject& parent, const std::string& name, const std::string& text,
                         eng::Vector2 position, eng::Vector2 size, float fontSize,
                         eng::Vector2 anchor = {0.5f, 0.5f});
// A button node with its background image.
eng::Button* ButtonNode(eng::GameObject& parent, const std::string& name, const std::string& sprite,
                        eng::Vector2 position, eng::Vector2 size, eng::Color color,
                        eng::Vector2 anchor = {0.5f, 0.5f});

}  // namespace UiBuild
