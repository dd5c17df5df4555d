#include "track/MapGenerator.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "frame/Enums.h"
#include "track/MapObjectRole.h"

using Json = nlohmann::ordered_json;

namespace {

// Item spacing along the road; close enough to keep a runner busy, far enough apart that
// neighbouring items never overlap.
constexpr float ITEM_SPACING = 2.5f;
constexpr float POINT_SPACING = 20.0f;
constexpr float LEAD_IN = 20.0f;
constexpr float HURT_SPACING = 12.0f;

float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

Json Point(float x, float y, float z) {
    return Json::array({Round2(x), Round2(y), Round2(z)});
}

}  // namespace

Json MapGenerator::GenerateLongMap(int itemCount, uint32_t seed) {
    itemCount = std::max(itemCount, 0);
    // Raw engine output (not a distribution) so every standard library draws the same map.
    std::mt19937 rng(seed);
    auto below = [&](uint32_t n) { return n == 0 ? 0u : static_cast<uint32_t>(rng() % n); };

    const float length = LEAD_IN * 2 + ITEM_SPACING * static_cast<float>(itemCount) + 40.0f;
    Json map;
    map["format"] = 1;
    map["name"] = "Generated " + std::to_string(itemCount);
    map["comment"] = "Generated for measurements, seed " + std::to_string(seed) + ".";

    // A road that sways gently from side to side: heading changes a little at every point.
    Json pieces = Json::array();
    Json piece = Json::array();
    float x = 0, z = 0, heading = 0, built = 0;
    piece.push_back(Point(0, 0, 0));
    int pointsInPiece = 1;
    while (built < length) {
        heading += (static_cast<float>(below(21)) - 10.0f) * 0.01f;
        heading = std::clamp(heading, -0.6f, 0.6f);
        x += std::sin(heading) * POINT_SPACING;
        z += std::cos(heading) * POINT_SPACING;
        built += POINT_SPACING;
        piece.push_back(Point(x, 0, z));
        if (++pointsInPiece == 4) {
            pieces.push_back({{"listPoint", piece}});
            piece = Json::array();
            pointsInPiece = 0;
        }
    }
    if (!piece.empty()) pieces.push_back({{"listPoint", piece}});
    map["roadList"] = pieces;

    Json items = Json::array();
    const char* ops[] = {"Plus", "Minus", "Multiple", "Divide"};
    float at = LEAD_IN;
    float lastHurt = -HURT_SPACING;
    int placed = 0;
    while (placed < itemCount) {
        const float side = Round2((static_cast<float>(below(5)) - 2.0f) * 1.2f);
        const uint32_t pick = below(EnumCount<MapObjectType>() + 2);
        if (pick == static_cast<uint32_t>(EnumCount<MapObjectType>())) {
            items.push_back({{"type", "ScoreGate"},
                             {"at", Round2(at)},
                             {"leftType", ops[below(4)]},
                             {"leftScore", 1 + below(9)},
                             {"rightType", ops[below(4)]},
                             {"rightScore", 1 + below(9)}});
            ++placed;
        } else if (pick > static_cast<uint32_t>(EnumCount<MapObjectType>())) {
            items.push_back({{"type", "EnemyGate"}, {"at", Round2(at)}});
            ++placed;
        } else {
            const auto type = static_cast<MapObjectType>(pick);
            const MapObjectRole role = RoleOf(type);
            if (role == MapObjectRole::TripathEnd || role == MapObjectRole::TripathSwitch)
                continue;  // only ever placed as part of a whole three-way stretch below
            if (role == MapObjectRole::TripathStart) {
                if (placed + 3 > itemCount) continue;
                items.push_back(
                    {{"type", "tripath_start"}, {"at", Round2(at)}, {"truePath", 1 + below(2)}});
                items.push_back({{"type", "tripath_switch"}, {"at", Round2(at + ITEM_SPACING)}});
                items.push_back({{"type", "tripath_end"}, {"at", Round2(at + 2 * ITEM_SPACING)}});
                placed += 3;
                at += 3 * ITEM_SPACING;
                continue;
            }
            Json item = {{"type", std::string(EnumName(type))}, {"at", Round2(at)}};
            // Hurts all stand at the right edge, a stretch apart, so that a road this crowded
            // always leaves a way through on the left, rather than two bars a step apart on
            // either side closing it.
            const bool hurts =
                role == MapObjectRole::Obstacle || role == MapObjectRole::MovingObstacle;
            if (hurts && at - lastHurt < HURT_SPACING) continue;
            if (hurts) {
                item["side"] = 2.4f;
                lastHurt = at;
            } else if (role == MapObjectRole::Bumper) {
            }  // spans the road: always in the middle
            else if (side != 0 && role != MapObjectRole::OrbGroup)
                item["side"] = side;
            if (role == MapObjectRole::MovingObstacle) item["offset"] = Round2(below(100) / 100.0f);
            if (role == MapObjectRole::JumpPad) item["destHeight"] = 0;
            if (role == MapObjectRole::SpeedZone) item["duration"] = 2.5;
            if (role == MapObjectRole::Fall) item["fallHeight"] = 0;
            items.push_back(std::move(item));
            ++placed;
        }
        at += ITEM_SPACING;
    }
    map["items"] = items;

    // One enemy ball every 25 items, rolling back towards the player.
    Json balls = Json::array();
    for (int i = 0; i < itemCount / 25; ++i) {
        const float ballAt = LEAD_IN + ITEM_SPACING * 25.0f * static_cast<float>(i) + 1.25f;
        balls.push_back({{"at", Round2(ballAt)},
                         {"side", Round2((static_cast<float>(below(3)) - 1.0f) * 1.4f)},
                         {"initScore", 1 + below(40)},
                         {"cubeizerPointList", Json::array({{{"controlPointStart", Point(0, 0, -2)},
                                                             {"controlPointEnd", Point(0, 0, -4)},
                                                             {"endPoint", Point(0, 0, -6)}}})}});
    }
    map["enemyBallList"] = balls;
    return map;
}
