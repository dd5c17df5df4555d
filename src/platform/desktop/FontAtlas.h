#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/FontMetrics.h"

namespace eng {

// The game's font: the faces of real font files (the first one that loads is the main face, the
// others fill in glyphs it lacks), their metrics for text layout, and a glyph atlas of signed
// distance fields baked on demand, so one bake stays sharp from small captions to the big ball
// numbers. Every font name maps to the same faces. CPU side only; the renderer uploads the
// atlas whenever it changed.
class FontAtlas : public IFontMetrics {
public:
    struct Glyph {
        bool visible = false;  // false for spaces and glyphs that did not fit the atlas
        float x0 = 0, y0 = 0;  // quad corners in em units from the pen, y up
        float x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v down the pixel rows)
    };

    // The atlas is one row of shelves wide and grows downwards by doubling as glyphs are baked:
    // a game shows a few hundred distinct glyphs at most, and each texel is paid twice (here and
    // in the texture), so it starts small and only a long session of new scripts takes it to
    // its full height (as many glyphs as a 2048 x 2048 square).
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kAtlasStartHeight = 512;
    static constexpr int kAtlasMaxHeight = 4096;
    static constexpr int kBakeEm = 48;  // pixels per em of the baked distance fields
    static constexpr int kPadding = 6;  // distance field reach in pixels

    FontAtlas();
    ~FontAtlas() override;

    // The usual font files of the machine: a CJK face first (the captions include Chinese), a
    // Latin face as fallback.
    static std::vector<std::string> DefaultFontFiles();
    // Loads every file that can be read; false (with the reason) when none could.
    bool Load(const std::vector<std::string>& files, std::string& error);
    bool IsLoaded() const { return !faces.empty(); }
    const std::string& MainFontFile() const;

    float Advance(std::string_view font, char32_t codePoint, float size) const override;
    float LineHeight(std::string_view font, float size) const override;
    float Ascent(std::string_view font, float size) const override;

    // Bakes the glyph on first use.
    const Glyph& GetGlyph(char32_t codePoint);
    bool HasGlyph(char32_t codePoint) const;

    // One byte per texel (distance field, 128 on the outline), kAtlasWidth x Height(), rows
    // top-down.
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    int Height() const { return height; }
    // Bumped whenever glyphs were added (or the atlas grew, which moves every glyph's v).
    uint64_t Version() const { return version; }

private:
    struct Face;
    struct Located {
        const Face* face = nullptr;
        int glyph = 0;
    };
    Located Locate(char32_t codePoint) const;
    bool Grow();

    std::vector<std::unique_ptr<Face>> faces;
    std::vector<uint8_t> pixels;
    std::unordered_map<char32_t, Glyph> glyphs;
    mutable std::unordered_map<char32_t, float> advances;  // em units
    HeadlessFontMetrics fallback;
    int height = kAtlasStartHeight;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    bool atlasFullReported = false;
    uint64_t version = 1;
};

}  // namespace eng
