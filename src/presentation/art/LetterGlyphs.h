#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/render/Mesh.h"

// The 26 runner letters: our own chunky letter shapes drawn on a 5 × 7 grid, traced into outline
// contours with softened outer corners and extruded into solid glyphs.
namespace LetterGlyphs {

inline constexpr int kColumns = 5;
inline constexpr int kRows = 7;

// The grid of a letter 'A'..'Z' (either case), top row first, 'X' for filled; empty for any
// other character.
std::vector<std::string> Grid(char letter);
// The outline contours of a letter, in grid cells (x right, y up, origin bottom-left): each
// outer contour counter-clockwise followed by its holes, grouped per solid piece.
std::vector<std::vector<std::vector<eng::Vector2>>> Outlines(char letter, float chamfer = 0.3f);
// The extruded glyph: `height` tall, centred on x and z, standing on y = 0, `depth` thick,
// painted `color`. Built once per engine for each letter, size and colour.
eng::MeshRef Mesh(char letter, float height, float depth, eng::Color color);

}  // namespace LetterGlyphs
