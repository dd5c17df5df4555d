#pragma once

// The parts both shops are laid out with, in reference units (1080 x 1920, y up): the backdrop,
// the exit and money in the top bar, the preview area over the paged grid, and one grid button.

#include <string>

#include "platform/core/Math.h"

namespace eng {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace eng
class ButtonData;
class ShopModelSpinner;

namespace ShopLayout {

inline constexpr float kPreviewY = 560.0f;
inline constexpr eng::Vector2 kPreviewSize{900.0f, 600.0f};
inline constexpr float kCaptionY = 200.0f;
inline constexpr float kTabsY = 90.0f;
inline constexpr float kGridY = -240.0f;
inline constexpr float kGridHeight = 600.0f;
inline constexpr eng::Vector2 kCellSize{236.0f, 290.0f};
inline constexpr float kColumnStep = 258.0f;
inline constexpr float kRowY = 148.0f;

// A shop's screen: the whole reference layout stays in view at any window shape (tall phones,
// tablets, landscape windows), the backdrop filling the rest of the screen.
void ScreenRoot(eng::GameObject& root);
void Backdrop(eng::GameObject& root);
eng::Button* ExitButton(eng::GameObject& root);
eng::Text* MoneyPill(eng::GameObject& root);
// The preview image showing `texture`, which takes the drags that turn the model.
ShopModelSpinner* PreviewArea(eng::GameObject& root, const std::string& texture);
// The horizontal scroll view of whole pages; its content grows to the section's pages.
eng::ScrollRect* Grid(eng::GameObject& root, eng::RectTransform*& content, int pages);
// Grid cell `index` (eight to a page, four to a row) of the content.
eng::Vector2 CellPosition(int index);
ButtonData* GridButton(eng::RectTransform& content, const std::string& name, int index,
                       eng::Vector2 iconSize);

}  // namespace ShopLayout
