/*
 * Turns small text drawings of letters into solid meshes in stages. Grid copies a drawing, Trace
 * walks the borders of its filled cells into loops, Outlines sorts those loops into outer edges
 * and holes, and Mesh extrudes and sizes the result behind a cache. One convention ties the stages
 * together: the solid lies on the left of each edge. The sign of a loop's area therefore tells
 * outer edge from hole, and the direction of a turn tells Chamfer which corners to cut, so
 * changing the edge direction in Trace breaks both.
 */
#include "presentation/art/LetterGlyphs.h"

#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "presentation/art/ArtKit.h"

namespace {

using eng::Vector2;
using Contour = std::vector<Vector2>;

// Drawn so that no two filled cells meet only at a corner: every outline is then a simple
// polygon, and holes never touch their outer edge.
const std::array<std::array<const char*, 7>, 26> kGrids{
    {{{".XXX.", "XX.XX", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
     {{"XXXX.", "X..XX", "X..XX", "XXXX.", "X..XX", "X..XX", "XXXX."}},
     {{".XXXX", "XX...", "X....", "X....", "X....", "XX...", ".XXXX"}},
     {{"XXXX.", "X..XX", "X...X", "X...X", "X...X", "X..XX", "XXXX."}},
     {{"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
     {{"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."}},
     {{".XXXX", "XX...", "X....", "X.XXX", "X...X", "XX..X", ".XXXX"}},
     {{"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
     {{"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "XXXXX"}},
     {{"..XXX", "....X", "....X", "....X", "X...X", "XX.XX", ".XXX."}},
     {{"X...X", "X..XX", "X.XX.", "XXX..", "X.XX.", "X..XX", "X...X"}},
     {{"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"}},
     {{"X...X", "XX.XX", "XXXXX", "X.X.X", "X...X", "X...X", "X...X"}},
     {{"X...X", "XX..X", "XXX.X", "X.XXX", "X..XX", "X...X", "X...X"}},
     {{".XXX.", "XX.XX", "X...X", "X...X", "X...X", "XX.XX", ".XXX."}},
     {{"XXXX.", "X..XX", "X..XX", "XXXX.", "X....", "X....", "X...."}},
     {{".XXX.", "XX.XX", "X...X", "X...X", "X..XX", "XX.XX", ".XXXX"}},
     {{"XXXX.", "X..XX", "X..XX", "XXXX.", "X.XX.", "X..XX", "X...X"}},
     {{".XXXX", "XX...", "XX...", ".XXX.", "...XX", "...XX", "XXXX."}},
     {{"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."}},
     {{"X...X", "X...X", "X...X", "X...X", "X...X", "XX.XX", ".XXX."}},
     {{"X...X", "X...X", "X...X", "XX.XX", ".X.X.", ".XXX.", "..X.."}},
     {{"X...X", "X...X", "X.X.X", "X.X.X", "XXXXX", "XX.XX", ".X.X."}},
     {{"X...X", "XX.XX", ".XXX.", "..X..", ".XXX.", "XX.XX", "X...X"}},
     {{"X...X", "XX.XX", ".XXX.", "..X..", "..X..", "..X..", "..X.."}},
     {{"XXXXX", "...XX", "..XX.", ".XX..", "XX...", "XX...", "XXXXX"}}}};

// Shoelace sum: positive for a counter-clockwise loop, negative for a clockwise one. The unit
// square (0,0), (1,0), (1,1), (0,1) gives +1.
float SignedArea(const Contour& c) {
    float a = 0.0f;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vector2& p = c[i];
        const Vector2& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// Even-odd test: counts the edges crossed by a ray going right from `p`, an odd count meaning
// inside. Horizontal edges fail the first comparison, so the division never sees a zero height.
bool Inside(const Contour& c, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        const Vector2& a = c[i];
        const Vector2& b = c[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Boundary edges of the filled cells, each with the solid on its left, linked into loops.
std::vector<Contour> Trace(const std::vector<std::string>& grid) {
    const int rows = static_cast<int>(grid.size());
    // Cells beyond the drawing count as empty, so letters that reach the border still get closing
    // edges there.
    auto filled = [&](int r, int c) {
        return r >= 0 && r < rows && c >= 0 && c < static_cast<int>(grid[r].size()) &&
               grid[r][c] == 'X';
    };
    // Maps the start of each edge to its end. A point can hold just one outgoing edge; two cells
    // touching only at a corner would overwrite one another's edge there and break the loop.
    std::map<std::pair<int, int>, std::pair<int, int>> next;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < static_cast<int>(grid[r].size()); ++c) {
            if (!filled(r, c)) continue;
            const int x = c;
            // Rows run downwards but y runs up: in a 7-row drawing, row 0 sits at y = 6 and row 6
            // at y = 0.
            const int y = rows - 1 - r;
            if (!filled(r + 1, c)) next[{x, y}] = {x + 1, y};
            if (!filled(r, c + 1)) next[{x + 1, y}] = {x + 1, y + 1};
            if (!filled(r - 1, c)) next[{x + 1, y + 1}] = {x, y + 1};
            if (!filled(r, c - 1)) next[{x, y + 1}] = {x, y};
        }
    std::vector<Contour> loops;
    while (!next.empty()) {
        const std::pair<int, int> start = next.begin()->first;
        std::vector<std::pair<int, int>> points;
        std::pair<int, int> at = start;
        do {
            points.push_back(at);
            auto it = next.find(at);
            if (it == next.end()) break;
            const std::pair<int, int> to = it->second;
            // Each step uses up its edge, so the outer loop ends once all edges belong to some
            // contour.
            next.erase(it);
            at = to;
        } while (at != start);
        // Keep the corners only.
        Contour loop;
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i) {
            const auto& a = points[(i + n - 1) % n];
            const auto& b = points[i];
            const auto& c = points[(i + 1) % n];
            // Zero means the path runs straight on, so the point is dropped. An L keeps six
            // corners: (0,0), (5,0), (5,1), (1,1), (1,7), (0,7).
            const int cross = (b.first - a.first) * (c.second - b.second) -
                              (b.second - a.second) * (c.first - b.first);
            if (cross != 0)
                loop.emplace_back(static_cast<float>(b.first), static_cast<float>(b.second));
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

// Cuts every convex corner (a left turn, with the solid on the left) by `amount` along both
// edges, which rounds the blocky letters without changing their strokes.
Contour Chamfer(const Contour& loop, float amount) {
    // `amount` must stay below half the shortest edge, which is one cell here; at 0.5 the cuts
    // from both ends of such an edge meet, and beyond that they cross.
    if (amount <= 0.0f) return loop;
    Contour out;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = loop[(i + n - 1) % n];
        const Vector2 b = loop[i];
        const Vector2 c = loop[(i + 1) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // With 0.3, the L's corner (5,0) becomes (4.7,0) and (5,0.3), while its inner corner (1,1)
        // turns right and stays.
        if (cross > 0.0f) {
            out.push_back(b + glm::normalize(a - b) * amount);
            out.push_back(b + glm::normalize(c - b) * amount);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

}  // namespace

namespace LetterGlyphs {

std::vector<std::string> Grid(char letter) {
    // The cast matters because toupper is undefined for negative char values other than EOF.
    const int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= 26) return {};
    return std::vector<std::string>(kGrids[i].begin(), kGrids[i].end());
}

std::vector<std::vector<Contour>> Outlines(char letter, float chamfer) {
    std::vector<Contour> loops = Trace(Grid(letter));
    std::vector<std::vector<Contour>> pieces;
    std::vector<Contour> holes;
    for (Contour& loop : loops) {
        if (SignedArea(loop) > 0.0f)
            pieces.push_back({loop});
        else
            holes.push_back(loop);
    }
    for (const Contour& hole : holes) {
        // A point just inside the hole: the corner nudged towards the hole's middle.
        Vector2 mid(0.0f);
        for (const Vector2& p : hole) mid += p;
        mid /= static_cast<float>(hole.size());
        // Testing the corner itself would put the probe on a contour point, where the crossing
        // test is least dependable.
        const Vector2 probe = hole[0] + (mid - hole[0]) * 0.01f;
        for (auto& piece : pieces)
            if (Inside(piece[0], probe)) {
                piece.push_back(hole);
                break;
            }
    }
    // Cutting waits until the holes are assigned, so the containment tests run on the whole-cell
    // corners.
    for (auto& piece : pieces)
        for (Contour& c : piece) c = Chamfer(c, chamfer);
    return pieces;
}

eng::MeshRef Mesh(char letter, float height, float depth, eng::Color color) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // The key has to carry every input that shapes the mesh, or different glyphs would share one.
    // Sizes are written with six decimals, so smaller differences give the same key.
    const std::string key = std::string("glyph_") + upper + "_" + std::to_string(height) + "_" +
                            std::to_string(depth) + color.ToHex();
    return ArtCache::Current().Mesh(key, [&] {
        const float cell = height / static_cast<float>(kRows);
        // Scaling applies first, then the shift. A height of 1.4 makes cells of 0.2 and a width of
        // 1.0, moved left by 0.5. Z is left unscaled because the extrusion already has its final
        // depth.
        const eng::Matrix4 place =
            glm::translate(eng::Matrix4(1.0f), eng::Vector3(-kColumns * cell * 0.5f, 0, 0)) *
            glm::scale(eng::Matrix4(1.0f), eng::Vector3(cell, cell, 1.0f));
        MeshBuilder b;
        for (const auto& piece : Outlines(upper)) {
            eng::MeshRef solid = eng::Mesh::ExtrudeOutline(piece, depth);
            b.AddMesh(*ArtShapes::Faceted(*solid), color, place);
        }
        return b.Build(key);
    });
}

}  // namespace LetterGlyphs
