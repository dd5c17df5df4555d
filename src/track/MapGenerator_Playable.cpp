#include "track/MapGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "track/RoadGeometry.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr float kPointSpacing = 20.0f;   // road of pieces: one point every 20 units
constexpr float kSegmentLength = 40.0f;  // Bézier road: one segment every 40 units
constexpr float kLeadIn = 12.0f;
constexpr float kRunOut = 15.0f;
constexpr float kLane = 1.7f;  // the side of the outer lanes; the ball steers within ±2.85

float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

Json Point(const eng::Vector3& p) {
    return Json::array({Round2(p.x), Round2(p.y), Round2(p.z)});
}

// The stretches a map is made of; each puts one idea on the road.
enum class Stretch {
    Slalom,     // obstacles, fixed and moving, on alternate sides; orbs in the free lane
    Gate,       // a score gate after a short row of orbs
    Enemy,      // an enemy ball rolling down the road at the player, an enemy gate behind it
    Raised,     // a jump up to a row of high yellow orbs, then the drop back
    Speed,      // a speed zone into a corridor of orbs
    GlassBump,  // a glass panel, then a bumper across the road
    Tripath,    // a three-way stretch whose true half pays
    OrbRows,    // rows of mixed orbs across the road and a trial character's spot
    SideRoad,   // a branch beside the road with orbs, past hurts on the main road
};

class Generator {
public:
    Generator(uint32_t seed, float difficulty, float roadLength, bool bezierRoad)
        : rng(seed),
          d(std::clamp(difficulty, 0.0f, 1.0f)),
          length(roadLength),
          bezier(bezierRoad) {}

    Json Build(uint32_t seed) {
        Json map;
        map["format"] = 1;
        map["name"] = "Generated " + std::to_string(seed);
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.2f", d);
        map["comment"] = std::string("Generated with seed ") + std::to_string(seed) +
                         ", difficulty " + figure + (bezier ? ", Bézier road" : "") +
                         ": a starting point, not a finished level.";
        BuildRoad(map);
        Lay();
        map["items"] = items;
        if (!sides.empty()) map["sideRoads"] = sides;
        if (!enemies.empty()) map["enemyBallList"] = enemies;
        return map;
    }

private:
    // Raw engine output (not a distribution) so every standard library draws the same map.
    uint32_t Below(uint32_t n) { return n == 0 ? 0u : static_cast<uint32_t>(rng() % n); }
    float Unit() { return static_cast<float>(rng() % 10000u) / 10000.0f; }
    float Sign() { return Below(2) == 0 ? -1.0f : 1.0f; }

    void BuildRoad(Json& map) {
        // Headings sway a little from point to point, never far from straight ahead.
        const float step = bezier ? kSegmentLength : kPointSpacing;
        const int count = std::max(4, static_cast<int>(std::lround(length / step)));
        std::vector<float> headings;
        float heading = 0;
        for (int i = 0; i < count; ++i) {
            // The first and the last stretch run straight: the start and the block field.
            if (i > 0 && i + 2 < count)
                heading = std::clamp(
                    heading + (static_cast<float>(Below(21)) - 10.0f) * 0.012f * step / 20.0f,
                    -0.5f, 0.5f);
            headings.push_back(heading);
        }
        std::vector<eng::Vector3> points{{0, 0, 0}};
        for (float h : headings)
            points.push_back(points.back() + step * eng::Vector3(std::sin(h), 0, std::cos(h)));
        if (!bezier) {
            Json pieces = Json::array();
            Json piece = Json::array();
            for (size_t i = 0; i < points.size(); ++i) {
                piece.push_back(Point(points[i]));
                if (piece.size() == 4 || i + 1 == points.size()) {
                    pieces.push_back({{"listPoint", piece}});
                    piece = Json::array();
                }
            }
            map["roadList"] = pieces;
            road = RoadPath::CatmullRom(points, ROAD_PIECE_PATH_RESOLUTION);
            // Where each point lies along the road, with its piece and index (for side roads).
            for (size_t i = 0, pieceIndex = 0, inPiece = 0; i < points.size(); ++i) {
                pointAt.push_back(
                    {road.DistanceAtSample(i * ROAD_PIECE_PATH_RESOLUTION), pieceIndex, inPiece});
                if (++inPiece == 4) {
                    ++pieceIndex;
                    inPiece = 0;
                }
            }
            return;
        }
        // Bézier: control points a third of the way along the tangents, which are the mean of
        // the neighbouring chords, so the road bends smoothly through every end point.
        auto tangent = [&](size_t i) {
            const eng::Vector3 in = i > 0 ? points[i] - points[i - 1] : points[1] - points[0];
            const eng::Vector3 out =
                i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
            return glm::normalize(glm::normalize(in) + glm::normalize(out));
        };
        Json subs = Json::array();
        Json segments = Json::array();
        std::vector<eng::Vector3> flat{points[0]};
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const float third = glm::length(points[i + 1] - points[i]) / 3.0f;
            const eng::Vector3 c0 = points[i] + third * tangent(i);
            const eng::Vector3 c1 = points[i + 1] - third * tangent(i + 1);
            segments.push_back({{"controlPointStart", Point(c0)},
                                {"controlPointEnd", Point(c1)},
                                {"endPoint", Point(points[i + 1])}});
            flat.insert(flat.end(), {points[i + 1], c0, c1});
            if (segments.size() == 3 || i + 2 == points.size()) {
                subs.push_back({{"subPath", segments}});
                segments = Json::array();
            }
        }
        map["beizerPathList"] = subs;
        road = RoadPath::CubicBezier(flat, BEIZER_ROAD_PATH_RESOLUTION);
    }

    void Item(const std::string& type, float at, float side = 0, Json extra = Json::object()) {
        Json item = {{"type", type}, {"at", Round2(at)}};
        if (side != 0) item["side"] = Round2(side);
        for (auto& [k, v] : extra.items()) item[k] = v;
        items.push_back(std::move(item));
    }
    void Orbs(const char* type, float from, float to, float side, float gap = 3.0f) {
        for (float at = from; at <= to; at += gap) Item(type, at, side);
    }
    // Hurts met per 100 units on the stretches that carry them.
    float HurtsPer100() const { return 2.0f + 6.0f * d; }

    std::string Obstacle(bool moving) {
        static const std::array<const char*, 4> fixed = {"Chuy_gai", "Dinh", "go_1",
                                                         "tru_can_static"};
        static const std::array<const char*, 7> swinging = {"Ban_le",
                                                            "Bay_xoay",
                                                            "gay_xoay",
                                                            "tru_bua_quay_clockwise",
                                                            "tru_bua_quay_counter_clockwise",
                                                            "tru_can_dynamic",
                                                            "Tru_zoay"};
        return moving ? swinging[Below(swinging.size())] : fixed[Below(fixed.size())];
    }
    // One hurt on one side, leaving the other outer lane and the middle's far half free.
    void Hurt(float at, float side) {
        const bool moving = Unit() < 0.25f + 0.5f * d;
        const std::string type = Obstacle(moving);
        Json extra = Json::object();
        if (moving) extra["offset"] = Round2(Unit());
        // The widest kinds sit further out, so the free lane stays as wide as the ball needs.
        const bool wide = type == "go_1" || type == "Dinh";
        Item(type, at, side * (wide ? 2.1f : 1.7f), extra);
    }

    float Slalom(float s) {
        const float span = 42.0f;
        const int hurts = std::max(1, static_cast<int>(std::lround(HurtsPer100() * span / 100.0f)));
        const float gap = span / static_cast<float>(hurts);
        float side = Sign();
        for (int i = 0; i < hurts; ++i) {
            const float at = s + 6.0f + gap * static_cast<float>(i);
            Hurt(at, side);
            // Orbs in the free lane lead the ball past.
            Orbs("Orb_blue", at - 2.0f, at + 2.0f, -side * kLane, 2.0f);
            side = -side;
        }
        return span + 8.0f;
    }

    float Gate(float s) {
        Orbs("Orb_blue", s + 2.0f, s + 14.0f, 0);
        const int pick = static_cast<int>(Below(3));
        Json good = pick == 0 ? Json{{"type", "Multiple"}, {"score", 2}}
                              : Json{{"type", "Plus"}, {"score", 4 + static_cast<int>(Below(6))}};
        Json bad;
        if (d < 0.25f)
            bad = {{"type", "Plus"}, {"score", 1 + static_cast<int>(Below(2))}};
        else if (d < 0.6f || Below(2) == 0)
            bad = {{"type", "Minus"}, {"score", 2 + static_cast<int>(std::lround(10.0f * d))}};
        else
            bad = {{"type", "Divide"}, {"score", 2 + static_cast<int>(Below(2))}};
        const bool goodLeft = Below(2) == 0;
        const Json& l = goodLeft ? good : bad;
        const Json& r = goodLeft ? bad : good;
        Item("ScoreGate", s + 22.0f, 0,
             {{"leftType", l["type"]},
              {"leftScore", l["score"]},
              {"rightType", r["type"]},
              {"rightScore", r["score"]}});
        return 32.0f;
    }

    float Enemy(float s) {
        Orbs("Orb_blue", s + 2.0f, s + 17.0f, 0);
        const float side = Sign() * (Below(2) == 0 ? kLane : 0.8f);
        const int score = 1 + static_cast<int>(Below(3)) + static_cast<int>(std::lround(9.0f * d));
        // It rolls 8 units down the road at the player once the player comes near.
        enemies.push_back(
            {{"at", Round2(s + 34.0f)},
             {"side", Round2(side)},
             {"initScore", score},
             {"runSpeed", Round2(1.4f + 0.8f * d)},
             {"cubeizerPointList", Json::array({{{"controlPointStart", Point({0, 0, -2.7f})},
                                                 {"controlPointEnd", Point({0, 0, -5.3f})},
                                                 {"endPoint", Point({0, 0, -8})}}})}});
        // Behind the ball the enemy gate is a marker a reviewer sees; in easy maps a second
        // ball stops at it before it reaches the player.
        Item("EnemyGate", s + 44.0f);
        return 50.0f;
    }

    float Raised(float s) {
        Item("jump", s + 4.0f, 0, {{"destHeight", 2}, {"jumpForce", 3.5}, {"jumpTime", 1}});
        for (float at = s + 18.0f; at <= s + 33.0f; at += 3.5f)
            Item("Orb_yellow", at, 0, {{"height", 2}});
        Item("End_Of_Road", s + 42.0f, 0, {{"fallTime", 0.7}, {"fallHeight", -2}});
        return 50.0f;
    }

    float Speed(float s) {
        Item("speed", s + 4.0f, 0, {{"duration", Round2(2.0f + 1.5f * d)}});
        const float side = Sign() * 0.9f;
        Orbs("Orb_blue", s + 12.0f, s + 36.0f, side, 3.0f);
        if (d > 0.4f) Hurt(s + 30.0f, side > 0 ? -1.0f : 1.0f);
        return 44.0f;
    }

    float GlassBump(float s) {
        Item("khung_kinh", s + 6.0f);
        Orbs("Orb_blue", s + 9.0f, s + 18.0f, 0);
        Item("Bumper", s + 26.0f);
        Orbs("Orb_blue", s + 30.0f, s + 36.0f, 0);
        return 40.0f;
    }

    float Tripath(float s) {
        const float span = 20.0f + 30.0f * d;
        Orbs("Orb_blue", s + 2.0f, s + 8.0f, 0);
        Item("tripath_start", s + 12.0f, 0, {{"truePath", 1 + static_cast<int>(Below(2))}});
        if (d > 0.5f) Item("tripath_switch", s + 12.0f + span * 0.5f);
        Item("tripath_end", s + 12.0f + span);
        return span + 20.0f;
    }

    float OrbRows(float s) {
        static const std::array<const char*, 6> rows = {
            "Vang_do_xanh", "vang_xanh_do", "xanh_do_vang", "ba_xanh", "red_green", "green_red"};
        for (int i = 0; i < 3; ++i) Item(rows[Below(rows.size())], s + 6.0f + 9.0f * i);
        Item("TrialCharacter", s + 34.0f, Sign() * kLane, {{"characterId", "B"}});
        return 40.0f;
    }

    // A branch 4.2 units to the right of the road, paying orbs, while the main road beside it
    // carries hurts in the middle and on the left.
    float SideRoad(float s) {
        // It rejoins at the first road point 76 units on or more.
        const PointAt* rejoin = nullptr;
        for (const PointAt& p : pointAt)
            if (p.distance >= s + 76.0f) {
                rejoin = &p;
                break;
            }
        if (rejoin == nullptr || rejoin->distance > length - kRunOut) return 0;
        const float end = rejoin->distance - 11.0f;
        Json points = Json::array();
        std::vector<float> ats;
        for (float at = s + 11.0f; at < end; at += 8.0f) ats.push_back(at);
        ats.push_back(end);
        for (size_t i = 0; i < ats.size(); ++i) {
            const float offset = i == 0 ? 1.9f : (i + 1 == ats.size() ? 2.3f : 4.2f);
            const RoadPath::Pose pose = road.AtDistance(ats[i]);
            points.push_back(Point(pose.position + offset * pose.right));
        }
        Json pieces = Json::array();
        Json piece = Json::array();
        for (size_t i = 0; i < points.size(); ++i) {
            piece.push_back(points[i]);
            if (piece.size() == 4 || i + 1 == points.size()) {
                pieces.push_back({{"listPoint", piece}});
                piece = Json::array();
            }
        }
        Json branchItems = Json::array();
        for (float at = 10.0f; at <= end - s - 24.0f; at += 4.0f)
            branchItems.push_back({{"type", "Orb_blue"}, {"at", Round2(at)}});
        sides.push_back({{"entrance", {{"at", Round2(s + 5.0f)}, {"side", 2}}},
                         {"colliderWidth", 1.7},
                         {"roadList", pieces},
                         {"endRoadItem", rejoin->piece},
                         {"endRoadItemPoint", rejoin->index},
                         {"items", branchItems}});
        // Beside the branch the main road is hard going.
        const int hurts = 1 + static_cast<int>(std::lround(2.0f * d));
        for (int i = 0; i < hurts; ++i) Hurt(s + 25.0f + 18.0f * i, -1.0f);
        return rejoin->distance - s + 4.0f;
    }

    float Lay(Stretch stretch, float s) {
        switch (stretch) {
            case Stretch::Slalom:
                return Slalom(s);
            case Stretch::Gate:
                return Gate(s);
            case Stretch::Enemy:
                return Enemy(s);
            case Stretch::Raised:
                return Raised(s);
            case Stretch::Speed:
                return Speed(s);
            case Stretch::GlassBump:
                return GlassBump(s);
            case Stretch::Tripath:
                return Tripath(s);
            case Stretch::OrbRows:
                return OrbRows(s);
            case Stretch::SideRoad:
                return SideRoad(s);
        }
        return 0;
    }

    void Lay() {
        const float last = std::min(road.Length(), length) - kRunOut;
        // A warm-up row of orbs, then every kind of stretch once in a drawn order, then more
        // drawn at random; hurt-carrying stretches come up more often in harder maps.
        Orbs("Orb_blue", kLeadIn - 4.0f, kLeadIn + 8.0f, 0);
        float at = kLeadIn + 12.0f;
        std::vector<Stretch> order = {Stretch::Slalom,  Stretch::Gate,    Stretch::Enemy,
                                      Stretch::Raised,  Stretch::Speed,   Stretch::GlassBump,
                                      Stretch::Tripath, Stretch::OrbRows, Stretch::SideRoad};
        if (bezier) order.pop_back();  // a Bézier road has no side roads
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[Below(i)]);
        size_t next = 0;
        int failures = 0;
        while (failures < 8) {
            Stretch pick;
            if (next < order.size()) {
                pick = order[next++];
            } else {
                const float roll = Unit();
                if (roll < 0.3f + 0.25f * d)
                    pick = Stretch::Slalom;
                else if (roll < 0.5f + 0.2f * d)
                    pick = Stretch::Gate;
                else if (roll < 0.65f + 0.15f * d)
                    pick = Stretch::Enemy;
                else
                    pick = order[Below(order.size())];
                // One bumper and one trial spot a map is plenty.
                if (pick == Stretch::GlassBump || pick == Stretch::OrbRows) pick = Stretch::Gate;
            }
            const size_t itemsBefore = items.size(), enemiesBefore = enemies.size(),
                         sidesBefore = sides.size();
            const float used = Lay(pick, at);
            if (used <= 0 || at + used > last) {
                // It does not fit: take it back and try something else.
                items.erase(items.begin() + static_cast<long>(itemsBefore), items.end());
                enemies.erase(enemies.begin() + static_cast<long>(enemiesBefore), enemies.end());
                sides.erase(sides.begin() + static_cast<long>(sidesBefore), sides.end());
                ++failures;
                continue;
            }
            at += used;
        }
    }

    struct PointAt {
        float distance;
        size_t piece;
        size_t index;
    };

    std::mt19937 rng;
    float d;
    float length;
    bool bezier;
    RoadPath road;
    std::vector<PointAt> pointAt;
    Json items = Json::array();
    Json sides = Json::array();
    Json enemies = Json::array();
};

}  // namespace

Json MapGenerator::GeneratePlayableMap(uint32_t seed, float difficulty, float length, bool bezier) {
    length = std::clamp(length, kMinLength, kMaxLength);
    return Generator(seed, difficulty, length, bezier).Build(seed);
}
