/*
 * Rates a map as one number from its hurts, gate losses, enemies and tripath stretches, scaled to
 * 100 units of road. RateMapDifficulty measures the main road, sums the hurts of each road
 * separately, then walks the main road's items once for gates and tripaths. The parts are returned
 * beside the total, and a road no longer than 1 keeps the initial difficulty.
 */
#include "track/MapDifficulty.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "track/MapObjectRole.h"
#include "track/RoadGeometry.h"

namespace {

// The score a ball is taken to hold when the two halves of a gate are compared.
constexpr float kGateProbeScore = 20.0f;
constexpr float kCloseHurts = 6.0f;

// A weight of 0 means the item is no hurt, and Hurts then leaves it out.
float HurtWeight(const MapItemData& item) {
    if (item.kind != MapItemKind::Object) return 0;
    switch (RoleOf(item.mapObjectType)) {
        case MapObjectRole::Obstacle:
            return 1.0f;
        case MapObjectRole::MovingObstacle:
            return 1.5f;
        case MapObjectRole::Bumper:
            return 0.5f;
        case MapObjectRole::Orb:
            return item.mapObjectType == MapObjectType::Orb_Red ? 0.25f : 0.0f;
        default:
            return 0.0f;
    }
}

float Apply(ScoreHandleType type, int operand, float score) {
    switch (type) {
        case ScoreHandleType::Plus:
            return score + static_cast<float>(operand);
        case ScoreHandleType::Minus:
            return std::max(0.0f, score - static_cast<float>(operand));
        case ScoreHandleType::Multiple:
            return score * static_cast<float>(operand);
        case ScoreHandleType::Divide:
            // The game keeps the remainder of an integer division.
            if (operand <= 0) return score;
            {
                // Quotient and remainder are added together: 20 divided by 3 gives 6 with 2 left
                // over, so the result is 8.
                const int s = static_cast<int>(score);
                const int q = s / operand;
                return static_cast<float>(q + (s - operand * q));
            }
    }
    return score;
}

// Hurts of one road (main road or a branch), by distance along it.
float Hurts(const std::vector<MapItemData>& items) {
    std::vector<std::pair<float, float>> hurts;  // distance, weight
    float total = 0;
    for (const MapItemData& item : items) {
        const float w = HurtWeight(item);
        if (w <= 0) continue;
        hurts.emplace_back(item.distance, w);
    }
    // Sorting by distance puts neighbours next to each other, so the loop need only look one entry
    // back and one ahead.
    std::sort(hurts.begin(), hurts.end());
    for (size_t i = 0; i < hurts.size(); ++i) {
        bool close = false;
        // Red orbs are soft: only hard hurts close the road together.
        if (hurts[i].second >= 0.5f) {
            if (i > 0 && hurts[i - 1].second >= 0.5f && hurts[i].first >= 0 &&
                hurts[i].first - hurts[i - 1].first < kCloseHurts)
                close = true;
            if (i + 1 < hurts.size() && hurts[i + 1].second >= 0.5f && hurts[i].first >= 0 &&
                hurts[i + 1].first - hurts[i].first < kCloseHurts)
                close = true;
        }
        // Two obstacles at 10 and 14 with nothing between them are less than 6 apart, so each
        // counts 1.5 and the pair 3. At 10 and 16 they count 1 each.
        total += hurts[i].second * (close ? 1.5f : 1.0f);
    }
    return total;
}

}  // namespace

MapDifficultyParts RateMapDifficulty(const MapData& map) {
    MapDifficultyParts parts;
    const RoadPath road =
        map.isBeizerPath
            ? RoadPath::CubicBezier(GetBeizerPath(map.beizerPathList), BEIZER_ROAD_PATH_RESOLUTION)
            : RoadPath::CatmullRom(GetPath(map.roadList, 0, 0), ROAD_PIECE_PATH_RESOLUTION);
    parts.length = road.Length();

    parts.hurts = Hurts(map.items);
    // Each branch is summed on its own because distances run along the item's own road and must
    // not be paired with those of another.
    for (const SideRoadData& side : map.sideRoads) parts.hurts += Hurts(side.items);

    float tripathStart = -1;
    for (const MapItemData& item : map.items) {
        if (const auto* gate = std::get_if<ScoreGateSettings>(&item.settings)) {
            const float left = Apply(gate->leftType, gate->leftScore, kGateProbeScore);
            const float right = Apply(gate->rightType, gate->rightScore, kGateProbeScore);
            const float better = std::max(left, right);
            // Adds the share lost by taking the worse half. Plus 10 against Minus 10 turns 20 into
            // 30 or 10, a loss of 20 / 30, about 0.67. The test for a positive result also avoids
            // dividing by zero.
            if (better > 0) parts.gateLoss += (better - std::min(left, right)) / better;
            continue;
        }
        if (item.kind != MapItemKind::Object) continue;
        const MapObjectRole role = RoleOf(item.mapObjectType);
        if (role == MapObjectRole::TripathStart) tripathStart = item.distance;
        // Items are taken in list order, so a start must be listed before its end; -1 means no
        // stretch is open. A stretch from 60 to 100 adds 1.
        if (role == MapObjectRole::TripathEnd && tripathStart >= 0 &&
            item.distance > tripathStart) {
            parts.tripath += (item.distance - tripathStart) / 40.0f;
            tripathStart = -1;
        }
    }
    // The default score of 5 adds 0.25, and scores of 60 or more add the full 3.
    for (const EnemyBallData& enemy : map.enemyBallList)
        parts.enemies += std::min(3.0f, static_cast<float>(enemy.initScore) / 20.0f);

    if (parts.length > 1.0f) {
        // Gate losses count double. Hurts of 3 and a gate loss of 0.5 on a road of 200 give 100 *
        // 4 / 200 = 2, which is then rounded to two decimals.
        const float raw = 100.0f *
                          (parts.hurts + 2.0f * parts.gateLoss + parts.enemies + parts.tripath) /
                          parts.length;
        parts.difficulty = std::round(raw * 100.0f) / 100.0f;
    }
    return parts;
}
