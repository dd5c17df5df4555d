#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// An RGBA image the renderer can draw by name, rows bottom-up. A sprite with borders is drawn
// nine-sliced: its corners keep their size (border pixels × unitsPerPixel in UI units) and only
// the middle stretches, so one rounded panel fits every button.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Vector4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels
    float unitsPerPixel = 1.0f;
    uint64_t version = 1;

    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // False once the renderer has taken the pixels into a texture and let the copy go.
    bool HasPixels() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
    }
};

// The UI's sprites, all drawn here in code: plain white, rounded panels, circles, rings, soft
// glows and the game's icons. Images in the data folder's "sprites" directory (PNG, named after
// the sprite) replace or add to them. Unknown names draw as a plain quad in the item's colour,
// and are reported once each.
class SpriteRegistry {
public:
    SpriteRegistry();

    // Loads every PNG of the folder; returns how many were loaded.
    int LoadFolder(const std::string& folder);
    void Add(const std::string& name, SpriteImage image);
    // Null for names without an image (reported once per name).
    const SpriteImage* Find(const std::string& name);
    bool Has(const std::string& name) const { return sprites.count(name) != 0; }
    std::vector<std::string> Names() const;
    // Lets go of a sprite's pixels once its texture holds them (the renderer calls it after an
    // upload): the shop's baked icons alone would otherwise sit in memory twice. Its size,
    // borders and version stay, so layout goes on as before and a later Add of that name (a new
    // picture) is uploaded again. Only one renderer may draw from a registry.
    void ReleasePixels(const std::string& name);
    // Sizes in UI units, for the UI model's native sizes.
    void ForEach(const std::function<void(const std::string&, const SpriteImage&)>& fn) const;

private:
    // The screens' buttons, bars, icons and ball pictures.
    void AddGameSprites();

    std::unordered_map<std::string, SpriteImage> sprites;
    std::unordered_set<std::string> reported;
};

// Coverage painter used by the built-in sprites: a shape given as a signed distance in pixels
// (negative inside) becomes antialiased alpha over a colour.
SpriteImage PaintSprite(int width, int height, const std::function<float(Vector2)>& distance,
                        uint8_t r = 255, uint8_t g = 255, uint8_t b = 255);

}  // namespace eng
