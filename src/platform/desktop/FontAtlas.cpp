/*
 * Serves text layout and drawing from the same list of memory-mapped faces, searched in load
 * order. Layout asks for advances and line metrics, which are kept in em units and scaled by the
 * requested size; without a face, the fallback metrics answer instead. Drawing asks GetGlyph,
 * which bakes a distance field once, packs it left to right on shelves and caches the result. When
 * a shelf no longer fits, Grow doubles the pixel buffer, and each change to the pixels raises the
 * version that tells the renderer to upload again.
 */
#include "platform/desktop/FontAtlas.h"

#include <stb_truetype.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace eng {

// The font file is mapped rather than read: a CJK face is several megabytes, of which the game
// touches the few pages of the glyphs it shows.
struct FontAtlas::Face {
    std::string file;
    const unsigned char* data = nullptr;
    size_t size = 0;
    // The font info reads straight from the mapping, so the mapping must live exactly as long as
    // the face.
    ~Face() {
        if (data) munmap(const_cast<unsigned char*>(data), size);
    }
    stbtt_fontinfo info{};
    float emScale = 0;                           // font units → em
    float ascent = 0, descent = 0, lineGap = 0;  // em
};

FontAtlas::FontAtlas() : pixels(static_cast<size_t>(kAtlasWidth) * kAtlasStartHeight, 0) {}
FontAtlas::~FontAtlas() = default;

std::vector<std::string> FontAtlas::DefaultFontFiles() {
    return {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

bool FontAtlas::Load(const std::vector<std::string>& files, std::string& error) {
    std::string problems;
    for (const std::string& file : files) {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
            if (fd >= 0) close(fd);
            problems += file + ": cannot be opened; ";
            continue;
        }
        void* mapped =
            mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        if (mapped == MAP_FAILED) {
            problems += file + ": cannot be read; ";
            continue;
        }
        // From here the face owns the mapping, so the early continue below also unmaps it.
        auto face = std::make_unique<Face>();
        face->file = file;
        face->data = static_cast<const unsigned char*>(mapped);
        face->size = static_cast<size_t>(st.st_size);
        // A .ttc file holds several fonts; index 0 picks the first, and a plain font file gives
        // offset 0.
        int offset = stbtt_GetFontOffsetForIndex(face->data, 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data, offset)) {
            problems += file + ": not a font stb_truetype can read; ";
            continue;
        }
        face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        face->ascent = ascent * face->emScale;
        face->descent = descent * face->emScale;
        face->lineGap = gap * face->emScale;
        faces.push_back(std::move(face));
    }
    // A face just added may supply a character that was measured with the missing-glyph box
    // before.
    advances.clear();
    if (faces.empty()) {
        error = "no font could be loaded (" + problems + ")";
        return false;
    }
    return true;
}

const std::string& FontAtlas::MainFontFile() const {
    static const std::string none;
    return faces.empty() ? none : faces.front()->file;
}

// Glyph index 0 is the font's missing-glyph shape, so it counts as not found and the next face is
// asked. When no face has the character, the main face's index 0 is returned; callers check that a
// face exists before using the pointer.
FontAtlas::Located FontAtlas::Locate(char32_t codePoint) const {
    for (const auto& face : faces) {
        int g = stbtt_FindGlyphIndex(&face->info, static_cast<int>(codePoint));
        if (g != 0) return {face.get(), g};
    }
    return {faces.empty() ? nullptr : faces.front().get(), 0};
}

bool FontAtlas::HasGlyph(char32_t codePoint) const {
    for (const auto& face : faces)
        if (stbtt_FindGlyphIndex(&face->info, static_cast<int>(codePoint)) != 0) return true;
    return false;
}

float FontAtlas::Advance(std::string_view font, char32_t codePoint, float size) const {
    if (faces.empty()) return fallback.Advance(font, codePoint, size);
    auto it = advances.find(codePoint);
    if (it == advances.end()) {
        float em = 0;
        // Combining marks sit on the glyph before them and take no room of their own.
        if (!(codePoint >= 0x300 && codePoint < 0x370)) {
            Located at = Locate(codePoint);
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&at.face->info, at.glyph, &advance, &bearing);
            em = advance * at.face->emScale;
        }
        it = advances.emplace(codePoint, em).first;
    }
    return it->second * size;
}

float FontAtlas::LineHeight(std::string_view font, float size) const {
    if (faces.empty()) return fallback.LineHeight(font, size);
    const Face& f = *faces.front();
    // The descent is negative below the baseline, so subtracting it adds height: 0.9 - (-0.2) + 0
    // gives 1.1 em.
    return (f.ascent - f.descent + f.lineGap) * size;
}

float FontAtlas::Ascent(std::string_view font, float size) const {
    if (faces.empty()) return fallback.Ascent(font, size);
    return faces.front()->ascent * size;
}

bool FontAtlas::Grow() {
    if (height >= kAtlasMaxHeight) return false;
    // Rows are appended below, so every texel keeps its index; only v, a share of the height,
    // changes for the glyphs already baked.
    const int grown = std::min(height * 2, kAtlasMaxHeight);
    pixels.resize(static_cast<size_t>(kAtlasWidth) * grown, 0);
    // Example: row 256 has v 0.5 in a height of 512; after growing to 1024 the factor 0.5 makes it
    // 0.25, still row 256.
    const float shrink = static_cast<float>(height) / grown;
    for (auto& [codePoint, glyph] : glyphs) {
        glyph.v0 *= shrink;
        glyph.v1 *= shrink;
    }
    height = grown;
    ++version;
    return true;
}

// References into the map survive later insertions, but Grow rewrites their v, so copied
// coordinates go stale when the version changes. Characters with nothing to draw are cached too,
// as invisible glyphs, and are not baked again.
const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codePoint) {
    auto it = glyphs.find(codePoint);
    if (it != glyphs.end()) return it->second;
    Glyph glyph;
    if (!faces.empty()) {
        Located at = Locate(codePoint);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        float bakeScale = at.face->emScale * kBakeEm;
        // The outline has value 128 and each pixel away changes it by 128 / 6, about 21.3: three
        // pixels outside gives 64, and six reach 0 at the edge of the padding.
        unsigned char* sdf = stbtt_GetGlyphSDF(&at.face->info, bakeScale, at.glyph, kPadding, 128,
                                               128.0f / kPadding, &w, &h, &xoff, &yoff);
        if (sdf && w > 0 && h > 0) {
            // One free texel is kept around each glyph so that linear filtering does not pick up a
            // neighbour. At shelfX 980 a glyph 50 wide would need 1031 of 1024 texels, so it opens
            // a new shelf below the tallest glyph of this one.
            if (shelfX + w + 1 > kAtlasWidth) {
                shelfX = 1;
                shelfY += shelfHeight + 1;
                shelfHeight = 0;
            }
            // Growing comes before any v is worked out, since v is a share of the final height.
            // The loop ends when the glyph fits or the maximum is reached.
            while (shelfY + h + 1 > height && Grow()) {
            }
            if (w + 2 > kAtlasWidth || shelfY + h + 1 > height) {
                if (!atlasFullReported)
                    Log::Warning("The glyph atlas is full; further new glyphs are not drawn");
                atlasFullReported = true;
            } else {
                for (int y = 0; y < h; ++y)
                    std::copy(
                        sdf + y * w, sdf + (y + 1) * w,
                        pixels.begin() + static_cast<long>((shelfY + y) * kAtlasWidth + shelfX));
                glyph.visible = true;
                glyph.x0 = static_cast<float>(xoff) / kBakeEm;
                glyph.x1 = static_cast<float>(xoff + w) / kBakeEm;
                // The bitmap's offsets run downwards from the baseline, the quad's upwards, hence
                // the sign: yoff -40 and h 50 give y0 = -10/48 and y1 = 40/48. The lower edge y0
                // pairs with v0, the bitmap's last row.
                glyph.y0 = -static_cast<float>(yoff + h) / kBakeEm;
                glyph.y1 = -static_cast<float>(yoff) / kBakeEm;
                glyph.u0 = static_cast<float>(shelfX) / kAtlasWidth;
                glyph.u1 = static_cast<float>(shelfX + w) / kAtlasWidth;
                glyph.v0 = static_cast<float>(shelfY + h) / height;
                glyph.v1 = static_cast<float>(shelfY) / height;
                shelfX += w + 1;
                shelfHeight = std::max(shelfHeight, h);
                ++version;
            }
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
    }
    return glyphs.emplace(codePoint, glyph).first->second;
}

}  // namespace eng
