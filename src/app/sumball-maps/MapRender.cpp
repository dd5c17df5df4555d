// sumball-maps render: a top-down picture of a map, drawn in software so it works without a
// display. North (up the picture) is the road's start direction; the start is at the bottom.
//
// Colours: road grey, side roads light grey, blue / yellow / red orbs in their colours, fixed
// obstacles purple squares, moving obstacles magenta squares with a ring, bumpers orange bars,
// glass pale blue bars, score gates a green (better) and a red (worse) half, enemy gates pink
// bars, jump pads green rings, falls dark green bars, speed zones cyan, three-way start / switch /
// end gold bars, trial spots white rings, enemy balls red rings with their curve, the block
// field entrance a brown block at the end of the road.

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "MapTools.h"
#include "track/MapObjectRole.h"
#include "track/RoadGeometry.h"

namespace {

// Draws a map from above into a buffer of float colours and writes it as a PNG. RenderCommand
// loads the map, builds the road curves, sizes a Canvas around them and paints in layers, because
// later strokes cover earlier ones: side roads, main road, start line and entrance, items, then
// enemy balls. DrawItem turns one item into a few Canvas strokes. Canvas takes world units and
// converts them to pixels itself, and its strokes end in Shape, which blends a colour in by
// distance from an outline.
struct Rgb {
    float r, g, b;
};

// Components run from 0 to 1 and become bytes only in WritePng.
constexpr Rgb kBackground{0.13f, 0.33f, 0.2f};
constexpr Rgb kRoad{0.42f, 0.42f, 0.45f};
constexpr Rgb kRoadEdge{0.85f, 0.85f, 0.85f};
constexpr Rgb kSideRoad{0.62f, 0.62f, 0.66f};
// In world units. The start line reaches 3.1 to each side, half of this, so the two have to change
// together.
constexpr float kRoadWidth = 6.2f;

// One scale serves both axes, so shapes keep their proportions. Strokes blend straight into
// pixels, stored row by row from the top left, and nothing underneath is kept.
class Canvas {
public:
    // Adds 8 units on each side and takes the smaller scale, so the picture fits both limits. A
    // map 84 wide and 984 long becomes 100 by 1000; limits of 480 by 4000 allow scales of 4.8 and
    // 4, so 4 is used and the picture is 400 by 4000.
    Canvas(float minX, float maxX, float minZ, float maxZ, int maxWidth, int maxHeight) {
        const float margin = 8.0f;
        x0 = minX - margin;
        z1 = maxZ + margin;
        const float w = maxX - minX + 2 * margin, h = maxZ - minZ + 2 * margin;
        scale = std::min(static_cast<float>(maxWidth) / w, static_cast<float>(maxHeight) / h);
        width = std::max(1, static_cast<int>(std::ceil(w * scale)));
        height = std::max(1, static_cast<int>(std::ceil(h * scale)));
        pixels.assign(static_cast<size_t>(width) * height, kBackground);
    }

    // World units to pixels: +X right, +Z up.
    float Px(float x) const { return (x - x0) * scale; }
    // Image rows count downwards, so z is taken from the top edge: with z1 = 992 and scale 4, z =
    // 992 maps to 0 and z = -8 to 4000.
    float Py(float z) const { return (z1 - z) * scale; }

    // A segment of world width `thick`, anti-aliased.
    void Line(eng::Vector3 a, eng::Vector3 b, float thick, Rgb color, float alpha = 1.0f) {
        const float ax = Px(a.x), ay = Py(a.z), bx = Px(b.x), by = Py(b.z);
        // Half the thickness in pixels, held to at least 0.6 so that thin lines stay visible: 0.25
        // units at scale 2 would otherwise give 0.25.
        const float r = std::max(0.6f, thick * scale * 0.5f);
        // The box must enclose the whole stroke, here its radius plus a pixel for the soft edge; a
        // tighter one would cut it off.
        Shape(std::min(ax, bx) - r - 1, std::max(ax, bx) + r + 1, std::min(ay, by) - r - 1,
              std::max(ay, by) + r + 1, color, alpha, [&](float x, float y) {
                  const float dx = bx - ax, dy = by - ay;
                  const float len2 = dx * dx + dy * dy;
                  // t marks the nearest point on the segment, and clamping it to the ends makes
                  // them round. A segment of zero length takes t = 0 and comes out as a dot
                  // instead of dividing by zero.
                  const float t =
                      len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f)
                               : 0.0f;
                  return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - r;
              });
    }
    void Disc(eng::Vector3 c, float radius, Rgb color, float alpha = 1.0f) {
        // At scale 2 an orb of radius 0.45 would be 0.9 pixels; the floor draws it at 1.2.
        const float cx = Px(c.x), cy = Py(c.z), r = std::max(1.2f, radius * scale);
        Shape(cx - r - 1, cx + r + 1, cy - r - 1, cy + r + 1, color, alpha,
              [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
    }
    void Ring(eng::Vector3 c, float radius, float thick, Rgb color) {
        const float cx = Px(c.x), cy = Py(c.z), r = std::max(1.5f, radius * scale);
        const float half = std::max(0.6f, thick * scale * 0.5f);
        // Measures how far a point is from the circle itself, less half the band, so pixels
        // further in than the band keep their colour.
        Shape(cx - r - half - 1, cx + r + half + 1, cy - r - half - 1, cy + r + half + 1, color,
              1.0f,
              [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - half; });
    }
    // A square of side `size` turned with the road.
    void Square(eng::Vector3 c, eng::Vector3 right, float size, Rgb color) {
        // right must be level and of unit length. A quarter turn gives forward: (1, 0, 0) becomes
        // (0, 0, 1).
        const eng::Vector3 fwd{-right.z, 0, right.x};
        const float half = size * 0.5f;
        // Fills the square with lines half a pixel apart. Line's floor makes each 1.2 pixels wide,
        // so they overlap and leave no gaps. A 1.6 unit square at scale 4 takes about 13 of them.
        for (float t = -half; t <= half; t += 0.5f / scale)
            Line(c + t * fwd - half * right, c + t * fwd + half * right, 0.6f / scale, color);
    }

    bool WritePng(const std::string& path) const {
        // Three bytes per pixel without row padding, to match the stride of width * 3 given below.
        // Values are clamped before the cast, and fractions are dropped, so 0.5 becomes 127.
        std::vector<unsigned char> bytes(pixels.size() * 3);
        for (size_t i = 0; i < pixels.size(); ++i) {
            bytes[3 * i] = static_cast<unsigned char>(std::clamp(pixels[i].r, 0.0f, 1.0f) * 255);
            bytes[3 * i + 1] =
                static_cast<unsigned char>(std::clamp(pixels[i].g, 0.0f, 1.0f) * 255);
            bytes[3 * i + 2] =
                static_cast<unsigned char>(std::clamp(pixels[i].b, 0.0f, 1.0f) * 255);
        }
        return stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) != 0;
    }

    int width = 0, height = 0;

private:
    // distance returns the signed distance in pixels from a point to the outline, negative inside.
    // The box is cut to the picture, so a shape partly outside is clipped, and for one wholly
    // outside the loops don't run.
    template <class Distance>
    void Shape(float left, float right, float top, float bottom, Rgb color, float alpha,
               Distance distance) {
        const int xa = std::max(0, static_cast<int>(std::floor(left)));
        const int xb = std::min(width - 1, static_cast<int>(std::ceil(right)));
        const int ya = std::max(0, static_cast<int>(std::floor(top)));
        const int yb = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                const float d =
                    distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // d is taken at the pixel's centre: -0.5 or less covers the pixel fully, 0 covers
                // half and 0.5 or more nothing. That one pixel ramp is the anti-aliasing.
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * alpha;
                if (cover <= 0) continue;
                Rgb& p = pixels[static_cast<size_t>(y) * width + x];
                p = {p.r + (color.r - p.r) * cover, p.g + (color.g - p.g) * cover,
                     p.b + (color.b - p.b) * cover};
            }
    }

    // World x of the left edge, world z of the top edge, both with the margin included, and pixels
    // per world unit.
    float x0 = 0, z1 = 0, scale = 1;
    std::vector<Rgb> pixels;
};

// Only yaw counts; pitch and roll are ignored. Yaw 0 gives (1, 0, 0) and yaw 90 gives (0, 0, -1),
// so the result is level and of unit length, as Square needs.
eng::Vector3 RightOfYaw(const eng::Vector3& euler) {
    const float yaw = euler.y * 3.14159265f / 180.0f;
    return {std::cos(yaw), 0, -std::sin(yaw)};
}

// Tries one gate half on a sample score of 20, so that different operations can be compared: Plus
// 30 gives 50 and Multiple 2 gives 40, so Plus ranks higher. At another score the order can
// differ; from 100 they give 130 and 200. Dividing by zero or less leaves the score as it is.
float GateResult(ScoreHandleType type, int operand) {
    const float s = 20.0f;
    switch (type) {
        case ScoreHandleType::Plus:
            return s + operand;
        case ScoreHandleType::Minus:
            return s - operand;
        case ScoreHandleType::Multiple:
            return s * operand;
        case ScoreHandleType::Divide:
            return operand > 0 ? s / operand : s;
    }
    return s;
}

// Works in two steps. Gates and trial characters are settled by kind and return, while plain
// objects go on to be drawn by role. A role without a case draws nothing.
void DrawItem(Canvas& c, const MapItemData& item) {
    const eng::Vector3 p = item.position;
    const eng::Vector3 right = RightOfYaw(item.rotation);
    const float half = kRoadWidth * 0.5f;
    // from and to are fractions of half the road's width, so the default -1 to 1 spans all 6.2
    // units, turned with the item.
    auto bar = [&](Rgb color, float thick, float from = -1, float to = 1) {
        c.Line(p + from * half * right, p + to * half * right, thick, color);
    };
    switch (item.kind) {
        case MapItemKind::ScoreGate: {
            // get_if gives null when the settings hold another type. Both sides then count as 0
            // and take the even colour.
            const auto* g = std::get_if<ScoreGateSettings>(&item.settings);
            const float l = g ? GateResult(g->leftType, g->leftScore) : 0;
            const float r = g ? GateResult(g->rightType, g->rightScore) : 0;
            const Rgb good{0.2f, 0.95f, 0.35f}, bad{0.95f, 0.2f, 0.2f}, even{0.9f, 0.9f, 0.4f};
            // Each half is coloured against the other. +20 beside x2 makes 40 on both sides, so
            // both halves are even.
            bar(l > r ? good : (l < r ? bad : even), 1.0f, -1, -0.05f);
            bar(r > l ? good : (l > r ? bad : even), 1.0f, 0.05f, 1);
            return;
        }
        case MapItemKind::EnemyGate:
            bar({1.0f, 0.45f, 0.7f}, 0.8f);
            return;
        case MapItemKind::TrialCharacter:
            c.Ring(p, 0.7f, 0.3f, {1, 1, 1});
            return;
        case MapItemKind::Object:
            break;
    }
    switch (RoleOf(item.mapObjectType)) {
        case MapObjectRole::Obstacle:
            c.Square(p, right, 1.6f, {0.55f, 0.2f, 0.8f});
            return;
        case MapObjectRole::MovingObstacle:
            c.Square(p, right, 1.4f, {0.9f, 0.2f, 0.85f});
            c.Ring(p, 1.4f, 0.25f, {0.9f, 0.2f, 0.85f});
            return;
        case MapObjectRole::Bumper:
            bar({1.0f, 0.55f, 0.15f}, 1.0f);
            return;
        case MapObjectRole::Glass:
            bar({0.75f, 0.9f, 1.0f}, 0.5f);
            return;
        case MapObjectRole::Fall:
            bar({0.05f, 0.4f, 0.15f}, 0.8f);
            return;
        case MapObjectRole::JumpPad:
            c.Ring(p, 1.2f, 0.45f, {0.3f, 0.95f, 0.6f});
            return;
        case MapObjectRole::SpeedZone:
            // Lies along the road, 2.5 units each way, where the bars lie across it. The alpha of
            // 0.8 lets the road show through.
            c.Line(p - 2.5f * eng::Vector3{-right.z, 0, right.x},
                   p + 2.5f * eng::Vector3{-right.z, 0, right.x}, 2.6f, {0.2f, 0.95f, 1.0f}, 0.8f);
            return;
        case MapObjectRole::TripathStart:
        case MapObjectRole::TripathSwitch:
        case MapObjectRole::TripathEnd:
            // The three share a colour, so half the thickness is what tells the switch from the
            // start and end.
            bar({1.0f, 0.8f, 0.1f},
                item.mapObjectType == MapObjectType::tripath_switch ? 0.4f : 0.8f);
            return;
        case MapObjectRole::Orb:
            // An orb that is neither blue nor red is drawn yellow.
            c.Disc(p, 0.45f,
                   item.mapObjectType == MapObjectType::Orb_blue
                       ? Rgb{0.25f, 0.55f, 1.0f}
                       : (item.mapObjectType == MapObjectType::Orb_Red ? Rgb{1.0f, 0.2f, 0.2f}
                                                                       : Rgb{1.0f, 0.9f, 0.1f}));
            return;
        case MapObjectRole::OrbGroup: {
            // A row across the road; its colours read left to right from the kind's name.
            std::vector<Rgb> colours;
            const Rgb blue{0.25f, 0.55f, 1.0f}, red{1.0f, 0.2f, 0.2f}, yellow{1.0f, 0.9f, 0.1f};
            if (item.mapObjectType == MapObjectType::ba_xanh)
                colours = {blue, blue, blue};
            else if (item.mapObjectType == MapObjectType::red_green)
                colours = {red, blue};
            else if (item.mapObjectType == MapObjectType::green_red)
                colours = {blue, red};
            else if (item.mapObjectType == MapObjectType::Vang_do_xanh)
                colours = {yellow, red, blue};
            else if (item.mapObjectType == MapObjectType::vang_xanh_do)
                colours = {yellow, blue, red};
            else
                colours = {blue, red, yellow};
            // Centres the row on the item: three orbs sit at -1.9, 0 and 1.9, two at -0.7 and 0.7.
            const float gap = colours.size() == 3 ? 1.9f : 1.4f;
            const float first = -gap * 0.5f * static_cast<float>(colours.size() - 1);
            for (size_t i = 0; i < colours.size(); ++i)
                c.Disc(p + (first + gap * static_cast<float>(i)) * right, 0.45f, colours[i]);
            return;
        }
    }
}

}  // namespace

// Arguments are checked before the map is read. Returns 1 when the map can't be loaded or the
// picture can't be written, and 0 once it is on disk.
int RenderCommand(const std::vector<std::string>& args, const app::Usage& usage) {
    std::string file, out;
    int width = 480;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == "--width" && i + 1 < args.size()) {
            // stoi throws on text without a number and on one too large for int. Setting 0 sends
            // both to the range check, so they get the same message.
            try {
                width = std::stoi(args[++i]);
            } catch (...) {
                width = 0;
            }
            if (width < 64 || width > 4096) return usage.Fail("--width takes 64 to 4096 pixels");
        } else if (app::LooksLikeOption(args[i])) {
            return usage.UnknownOption(args[i]);
        } else if (file.empty()) {
            file = args[i];
        } else {
            return usage.Fail("render draws one map at a time");
        }
    }
    if (file.empty() || out.empty()) return usage.Fail("render needs a map FILE and --out PNG");
    const MapLoadResult loaded = LoadMapFile(file);
    if (!loaded.Ok()) {
        std::cout << loaded.ErrorText();
        return 1;
    }
    const MapData& map = *loaded.map;
    // A map keeps its road in one of two forms, and the flag says which list to read. Both end up
    // as a RoadPath, so the drawing below doesn't depend on the choice.
    const RoadPath road =
        map.isBeizerPath
            ? RoadPath::CubicBezier(GetBeizerPath(map.beizerPathList), BEIZER_ROAD_PATH_RESOLUTION)
            : RoadPath::CatmullRom(GetPath(map.roadList, 0, 0), ROAD_PIECE_PATH_RESOLUTION);
    std::vector<RoadPath> sideRoads;
    for (const SideRoadData& side : map.sideRoads)
        sideRoads.push_back(RoadPath::CatmullRom(GetPath(side.roadList, 0, 0), 10));

    // The limits start far out on the wrong side, so the first point replaces all four.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    auto grow = [&](const eng::Vector3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    };
    for (const eng::Vector3& p : road.Samples()) grow(p);
    for (const RoadPath& side : sideRoads)
        for (const eng::Vector3& p : side.Samples()) grow(p);
    grow(map.lastRoadPos.position);
    grow(map.lastRoadPos.position + 12.0f * RightOfYaw(map.lastRoadPos.rotation));
    // Has to come before the AtDistance calls, which need a road to measure along.
    if (road.Empty()) return usage.Fail(file + ": the map has no road to draw");

    // The bounds cover roads and entrance but not items or enemy curves. Those rely on the canvas
    // margin, and what lies further out is clipped.
    Canvas canvas(minX, maxX, minZ, maxZ, width, 4000);
    // Edges for the whole path come first, then the fill. Segment by segment, each new edge would
    // paint over the end of the fill before it. The extra 0.5 shows as 0.25 on each side.
    auto drawRoad = [&](const RoadPath& path, float wide, Rgb color) {
        const auto& s = path.Samples();
        for (size_t i = 1; i < s.size(); ++i) canvas.Line(s[i - 1], s[i], wide + 0.5f, kRoadEdge);
        for (size_t i = 1; i < s.size(); ++i) canvas.Line(s[i - 1], s[i], wide, color);
    };
    // Drawn before the main road, which then covers them where they overlap.
    for (const RoadPath& side : sideRoads) drawRoad(side, 3.0f, kSideRoad);
    drawRoad(road, kRoadWidth, kRoad);
    // The start line and the block field's entrance.
    const RoadPath::Pose start = road.AtDistance(0);
    canvas.Line(start.position - 3.1f * start.right, start.position + 3.1f * start.right, 0.6f,
                {1, 1, 1});
    const RoadPath::Pose end = road.AtDistance(road.Length());
    const eng::Vector3 entrance = map.lastRoadPos.position;
    // The block's place comes from the map, its direction from the end of the road curve.
    canvas.Line(entrance, entrance + 10.0f * end.forward, kRoadWidth + 2.0f, {0.55f, 0.35f, 0.2f});
    for (const SideRoadData& side : map.sideRoads) {
        const eng::Vector3 r = RightOfYaw(side.entrance.rotation);
        // The white line is as wide as the side road's collider, so it can differ from the fixed
        // 3.0 width the side road is drawn with.
        canvas.Line(side.entrance.position - side.colliderWidth * 0.5f * r,
                    side.entrance.position + side.colliderWidth * 0.5f * r, 0.6f, {1, 1, 1});
        for (const MapItemData& item : side.items) DrawItem(canvas, item);
    }
    for (const MapItemData& item : map.items) DrawItem(canvas, item);
    // The curve is a chain of cubic pieces, each starting where the last one ended. from stays put
    // while prev steps along the 12 chords of a piece; moving it earlier would change the curve
    // being sampled.
    for (const EnemyBallData& enemy : map.enemyBallList) {
        eng::Vector3 from = enemy.node.position;
        for (const CubeizerPointData& seg : enemy.cubeizerPointList) {
            eng::Vector3 prev = from;
            for (int k = 1; k <= 12; ++k) {
                const eng::Vector3 next =
                    CubicBezierPoint(from, seg.controlPointStart, seg.controlPointEnd, seg.endPoint,
                                     static_cast<float>(k) / 12.0f);
                canvas.Line(prev, next, 0.25f, {1.0f, 0.35f, 0.35f});
                prev = next;
            }
            from = seg.endPoint;
        }
        // Grows with the starting score and stops at 40: a score of 10 gives 0.9, and 40 or more
        // gives 2.1, so strong enemies don't swamp the road.
        const float radius = 0.5f + 0.04f * static_cast<float>(std::min(enemy.initScore, 40));
        canvas.Ring(enemy.node.position, radius, 0.35f, {1.0f, 0.2f, 0.2f});
    }
    if (!canvas.WritePng(out)) {
        std::cerr << out << ": cannot write\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << canvas.width << " x " << canvas.height << ")\n";
    return 0;
}
