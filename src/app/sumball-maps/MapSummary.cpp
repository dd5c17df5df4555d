/*
 * Turns a loaded map into plain text: a heading with the road's length and orb figures, a tally of
 * items by kind, and a character sketch seen from above. The road is rebuilt as a curve whose
 * length is printed and whose samples are drawn. The bounds of the main road and side roads fix
 * the cell size, and a small plot helper then writes one character per point into a grid of
 * strings. Drawing order matters, because later marks mostly replace earlier ones.
 */
#include "MapSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "track/MapObjectRole.h"
#include "track/RoadGeometry.h"

namespace {

// The item's kind decides first; plain objects break out of the first switch and are told apart by
// their role. A role without a case ends as '?', so a new role needs a letter here and an entry in
// the legend below.
char Glyph(const MapItemData& item) {
    switch (item.kind) {
        case MapItemKind::ScoreGate:
            return 'G';
        case MapItemKind::EnemyGate:
            return 'H';
        case MapItemKind::TrialCharacter:
            return 'C';
        case MapItemKind::Object:
            break;
    }
    switch (RoleOf(item.mapObjectType)) {
        case MapObjectRole::Obstacle:
            return 'X';
        case MapObjectRole::MovingObstacle:
            return 'M';
        case MapObjectRole::Bumper:
            return 'B';
        case MapObjectRole::Fall:
            return 'F';
        case MapObjectRole::JumpPad:
            return 'J';
        case MapObjectRole::Glass:
            return '#';
        case MapObjectRole::SpeedZone:
            return '>';
        case MapObjectRole::TripathStart:
        case MapObjectRole::TripathEnd:
        case MapObjectRole::TripathSwitch:
            return 'T';
        case MapObjectRole::Orb:
            // Orbs are split by type: blue is 'o', yellow is 'y', and every other orb type falls
            // through to 'r'.
            return item.mapObjectType == MapObjectType::Orb_blue     ? 'o'
                   : item.mapObjectType == MapObjectType::Orb_yellow ? 'y'
                                                                     : 'r';
        case MapObjectRole::OrbGroup:
            return '%';
    }
    return '?';
}

std::string KindName(const MapItemData& item) {
    switch (item.kind) {
        case MapItemKind::ScoreGate:
            return "ScoreGate";
        case MapItemKind::EnemyGate:
            return "EnemyGate";
        case MapItemKind::TrialCharacter:
            return "TrialCharacter";
        case MapItemKind::Object:
            break;
    }
    return std::string(EnumName(item.mapObjectType));
}

}  // namespace

std::string MapSummaryText(const MapData& map, int columns, int rows) {
    const RoadPath road =
        map.isBeizerPath
            ? RoadPath::CubicBezier(GetBeizerPath(map.beizerPathList), BEIZER_ROAD_PATH_RESOLUTION)
            : RoadPath::CatmullRom(GetPath(map.roadList, 0, 0), ROAD_PIECE_PATH_RESOLUTION);
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "map: %s\nroad: %s, %.1f units, %zu %s\n", map.name.c_str(),
                  map.isBeizerPath ? "Bezier path" : "road pieces", road.Length(),
                  map.isBeizerPath ? map.beizerPathList.size() : map.roadList.size(),
                  map.isBeizerPath ? "sub-paths" : "pieces");
    out += line;
    std::snprintf(line, sizeof line, "power per orb: %g, max power: %g\n", map.PowerPerOrb(),
                  map.MaxPower());
    out += line;

    // Sorted by name, so the same map prints its tallies in the same order each time. Enemy balls
    // are kept out of both the tally and the total.
    std::map<std::string, int> counts;
    size_t total = map.items.size();
    for (const auto& item : map.items) ++counts[KindName(item)];
    for (const auto& side : map.sideRoads) {
        total += side.items.size();
        for (const auto& item : side.items) ++counts[KindName(item)];
    }
    std::snprintf(line, sizeof line, "items: %zu, side roads: %zu, enemy balls: %zu\n", total,
                  map.sideRoads.size(), map.enemyBallList.size());
    out += line;
    for (const auto& [name, n] : counts) {
        std::snprintf(line, sizeof line, "  %-32s %d\n", name.c_str(), n);
        out += line;
    }

    // Top-down sketch: far end at the top, x to the right. Across and along have their own
    // scales so that the lanes of a long straight road still show.
    std::vector<eng::Vector3> all = road.Samples();
    for (const auto& side : map.sideRoads) {
        const auto pts = GetPath(side.roadList, 0, 0);
        all.insert(all.end(), pts.begin(), pts.end());
    }
    // The bounds start from the first point, so a map with no road points returns here with the
    // text alone.
    if (all.empty()) return out;
    float minX = all[0].x, maxX = all[0].x, minZ = all[0].z, maxZ = all[0].z;
    for (const auto& p : all) {
        // Three units are added on both sides in x, leaving room for items beside the centre line;
        // z gets no margin.
        minX = std::min(minX, p.x - 3);
        maxX = std::max(maxX, p.x + 3);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // The lower limits stop a narrow or short road from being stretched. A straight road at x = 0
    // spans -3 to 3, and 6 / 64 is below 0.75, so w becomes 6 / 0.75 = 8.
    const float cellX = std::max((maxX - minX) / columns, 0.75f);
    const float cellZ = std::max((maxZ - minZ) / rows, 0.5f);
    const int w = std::max(1, static_cast<int>(std::ceil((maxX - minX) / cellX)));
    const int h = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / cellZ)));
    // One spare row and column hold points lying exactly on the far edge: with 240 units of z and
    // 48 rows a cell is 5 units, and the nearest point lands on row 240 / 5 = 48.
    std::vector<std::string> grid(h + 1, std::string(w + 1, ' '));
    auto plot = [&](const eng::Vector3& p, char c) {
        // Clamping keeps items placed outside the road's bounds on the border of the sketch
        // instead of indexing past the grid.
        const int cx = std::clamp(static_cast<int>((p.x - minX) / cellX), 0, w);
        const int cz = std::clamp(static_cast<int>((maxZ - p.z) / cellZ), 0, h);
        char& slot = grid[cz][cx];
        // A '.' may not cover an item's letter, while any other character replaces what is there.
        if (slot == ' ' || slot == '.' || slot == ',' || c != '.') slot = c;
    };
    for (const auto& p : road.Samples()) plot(p, '.');
    for (const auto& side : map.sideRoads) {
        const RoadPath branch =
            RoadPath::CatmullRom(GetPath(side.roadList, 0, 0), ROAD_PIECE_PATH_RESOLUTION);
        for (const auto& p : branch.Samples()) plot(p, ',');
        for (const auto& item : side.items) plot(item.position, Glyph(item));
    }
    // Main items, enemy balls and the end mark come last, so they stay visible over the road
    // marks.
    for (const auto& item : map.items) plot(item.position, Glyph(item));
    for (const auto& ball : map.enemyBallList) plot(ball.node.position, 'E');
    plot(map.endStartPoint.position, '=');
    out +=
        "preview (far end at the top; . road  , side road  o y r orbs  % orb row  G gate  "
        "H enemy gate  X obstacle  M moving  B bumper  # glass  J jump  F fall  > speed  "
        "T three-way  C trial  E enemy ball  = block field):\n";
    for (auto& row : grid) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += "  " + row + "\n";
    }
    return out;
}
