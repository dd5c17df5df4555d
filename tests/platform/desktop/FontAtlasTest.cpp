#include "platform/desktop/FontAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace eng {
namespace {

// The texels a glyph's quad samples, read back through its atlas coordinates.
std::vector<uint8_t> GlyphTexels(const FontAtlas& atlas, const FontAtlas::Glyph& g) {
    const int x0 = static_cast<int>(std::lround(g.u0 * FontAtlas::kAtlasWidth));
    const int x1 = static_cast<int>(std::lround(g.u1 * FontAtlas::kAtlasWidth));
    const int y0 = static_cast<int>(std::lround(g.v1 * atlas.Height()));
    const int y1 = static_cast<int>(std::lround(g.v0 * atlas.Height()));
    std::vector<uint8_t> texels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            texels.push_back(atlas.Pixels()[static_cast<size_t>(y) * FontAtlas::kAtlasWidth + x]);
    return texels;
}

// The atlas starts small and grows as glyphs are baked; a glyph baked before the atlas grew
// still finds its own texels through its (moved) coordinates, and a full atlas says so by
// drawing nothing rather than overwriting what is there.
TEST(FontAtlas, GrowsAsGlyphsAreBakedAndEarlierGlyphsKeepTheirTexels) {
    FontAtlas atlas;
    std::string error;
    if (!atlas.Load(FontAtlas::DefaultFontFiles(), error)) GTEST_SKIP() << error;
    EXPECT_EQ(atlas.Height(), FontAtlas::kAtlasStartHeight);
    EXPECT_EQ(atlas.Pixels().size(),
              static_cast<size_t>(FontAtlas::kAtlasWidth) * FontAtlas::kAtlasStartHeight);

    const FontAtlas::Glyph& first = atlas.GetGlyph(U'8');
    ASSERT_TRUE(first.visible);
    const std::vector<uint8_t> before = GlyphTexels(atlas, first);
    int inked = 0;
    for (uint8_t t : before) inked += t > 128;
    ASSERT_GT(inked, 20) << "the glyph has no inside to compare";

    // CJK ideographs, one after another, until the atlas has grown at least once.
    char32_t cp = 0x4E00;
    while (atlas.Height() == FontAtlas::kAtlasStartHeight && cp < 0x4E00 + 2000) {
        if (atlas.HasGlyph(cp)) atlas.GetGlyph(cp);
        ++cp;
    }
    ASSERT_GT(atlas.Height(), FontAtlas::kAtlasStartHeight) << "the face lacks the ideographs";
    EXPECT_EQ(atlas.Pixels().size(), static_cast<size_t>(FontAtlas::kAtlasWidth) * atlas.Height());
    EXPECT_EQ(GlyphTexels(atlas, atlas.GetGlyph(U'8')), before);

    // Up to the full height, then no more.
    while (atlas.Height() < FontAtlas::kAtlasMaxHeight && cp < 0x9FA0) {
        if (atlas.HasGlyph(cp)) atlas.GetGlyph(cp);
        ++cp;
    }
    ASSERT_EQ(atlas.Height(), FontAtlas::kAtlasMaxHeight);
    bool refused = false;
    for (; cp < 0x9FA0 && !refused; ++cp)
        if (atlas.HasGlyph(cp)) refused = !atlas.GetGlyph(cp).visible;
    EXPECT_TRUE(refused) << "a full atlas took another glyph";
    EXPECT_EQ(atlas.Height(), FontAtlas::kAtlasMaxHeight);
    EXPECT_EQ(GlyphTexels(atlas, atlas.GetGlyph(U'8')), before);
}

}  // namespace
}  // namespace eng
