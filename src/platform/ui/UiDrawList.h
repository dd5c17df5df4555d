#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

enum class UiDrawKind { Image, Text };

// One quad (an image) or one glyph run (a text) to draw. "Output space" is screen pixels (origin
// bottom-left) for screen canvases and the canvas's own units for a world-space canvas, whose
// world matrix is in its UiDrawCanvas.
struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    int canvas = 0;           // index into UiDrawList::canvases
    ObjectId node;            // the GameObject drawn
    Matrix4 transform{1.0f};  // node space → output space
    Rect localRect;           // geometry in node space (a filled image's cropped part)
    Vector2
        corners[4];  // localRect through transform: bottom-left, bottom-right, top-right, top-left
    Rect bounds;     // axis-aligned bounds of the corners
    Color color = Color::white;  // with the canvas groups' alpha multiplied in

    // Images.
    std::string sprite;
    Rect uv{0, 0, 1, 1};
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    // Texts: the lines are in node space, laid out with the UiSystem's font metrics.
    std::string text;
    std::string font;
    float fontSize = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::vector<TextLine> lines;

    // Set when a RectMask above clips the item; clipRect is in output space.
    bool clipped = false;
    Rect clipRect;
};

struct UiDrawCanvas {
    ObjectId canvas;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float planeDistance = 0.0f;
    ObjectId worldCamera;
    float scaleFactor = 1.0f;
    Matrix4 world{1.0f};  // canvas space → world, for world-space canvases
    size_t first = 0;     // its items: items[first, first + count)
    size_t count = 0;
};

// Everything the UI draws this frame, back to front: world-space canvases first (the renderer
// draws those in the 3D pass), then camera canvases, then overlay canvases.
struct UiDrawList {
    Vector2 screen{0, 0};
    std::vector<UiDrawCanvas> canvases;
    std::vector<UiDrawItem> items;

    // The topmost (last drawn) text item whose text is exactly `text`.
    const UiDrawItem* FindText(std::string_view text) const;
    const UiDrawItem* FindNode(ObjectId node) const;
    size_t CountSprite(std::string_view sprite) const;
};

}  // namespace eng
