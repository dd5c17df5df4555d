/*
 * Steers the ball in headless runs by queuing pointer events. Plan turns the map into a road path
 * and scored spots, Begin presses the finger and scans the scene, Step drags once a frame, and End
 * lifts it. Step takes its side from the scanned scene, while the planned spots answer WantedSide
 * for a given distance. Both rest on the finger side that Step refreshes from the running state.
 */
#include "sim/SimBot.h"

#include <algorithm>
#include <cmath>

#include "frame/Variables.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRunningState.h"
#include "track/MapObjectRole.h"

namespace {

// Puts gate halves on one rough scale without knowing the ball's score: a multiplier counts ten
// times its operand, so times 2 gives 20 and beats plus 15. Minus and divide mirror this below
// zero.
float GateValue(ScoreHandleType type, int operand) {
    switch (type) {
        case ScoreHandleType::Plus:
            return static_cast<float>(operand);
        case ScoreHandleType::Multiple:
            return 10.0f * static_cast<float>(operand);
        case ScoreHandleType::Minus:
            return -static_cast<float>(operand);
        case ScoreHandleType::Divide:
            return -10.0f * static_cast<float>(operand);
    }
    return 0.0f;
}

}  // namespace

void SimBot::Plan(const MapData& map) {
    spots.clear();
    sample = 0;
    firstSpot = 0;
    travelled = 0.0f;
    if (map.isBeizerPath)
        road =
            RoadPath::CubicBezier(GetBeizerPath(map.beizerPathList), BEIZER_ROAD_PATH_RESOLUTION);
    else
        road = RoadPath::CatmullRom(GetPath(map.roadList, 0, 0), ROAD_PIECE_PATH_RESOLUTION);
    for (const MapItemData& item : map.items) {
        if (item.distance < 0.0f) continue;
        if (item.kind == MapItemKind::ScoreGate) {
            const auto* gate = std::get_if<ScoreGateSettings>(&item.settings);
            if (gate == nullptr) continue;
            // The two halves sit either side of the gate's middle.
            const float left = GateValue(gate->leftType, gate->leftScore);
            const float right = GateValue(gate->rightType, gate->rightScore);
            // On a tie the left half wins. The weight of 20 outbids a single orb or obstacle.
            spots.push_back({item.distance, item.side + (left >= right ? -1.5f : 1.5f), 20.0f});
            continue;
        }
        if (item.kind != MapItemKind::Object) continue;
        switch (RoleOf(item.mapObjectType)) {
            case MapObjectRole::Orb:
                spots.push_back({item.distance, item.side,
                                 item.mapObjectType == MapObjectType::Orb_Red ? -4.0f : 1.0f});
                break;
            case MapObjectRole::Obstacle:
            case MapObjectRole::MovingObstacle:
            case MapObjectRole::Bumper:
                spots.push_back({item.distance, item.side, -6.0f});
                break;
            default:
                break;
        }
    }
    // WantedSide stops at the first spot past its look-ahead and Track drops spots from the front,
    // so both need this order.
    std::sort(spots.begin(), spots.end(),
              [](const Spot& a, const Spot& b) { return a.distance < b.distance; });
}

// Scores nine evenly spaced lanes, kept 0.35 short of the road's side limit. Each spot in range
// adds its value, fading linearly to nothing at its reach: an obstacle of -6 at a gap of 0.4 with
// reach 1.6 adds -4.5.
float SimBot::WantedSide(float distance) const {
    const float limit = Variables::ROAD_MAX_SIDE_MOVE - 0.35f;
    float best = fingerSide;
    float bestScore = -1e9f;
    // Try a handful of lanes and keep the one with the best items just ahead.
    for (int lane = -4; lane <= 4; ++lane) {
        const float side = limit * static_cast<float>(lane) / 4.0f;
        // A small cost for moving, so with nothing ahead the lane nearest the finger wins.
        float score = -0.05f * std::fabs(side - fingerSide);
        for (size_t i = firstSpot; i < spots.size() && spots[i].distance < distance + lookAhead;
             ++i) {
            // Track keeps spots up to 2 units behind the ball, so passed ones must be skipped
            // here.
            if (spots[i].distance < distance) continue;
            const float gap = std::fabs(spots[i].side - side);
            const float reach = spots[i].value < 0.0f ? 1.6f : 1.1f;
            if (gap < reach) score += spots[i].value * (1.0f - gap / reach);
        }
        if (score > bestScore) {
            bestScore = score;
            best = side;
        }
    }
    return best;
}

// Height is ignored and squared distances suffice for comparing. Equal distances also advance, so
// repeated samples cannot stall the walk.
void SimBot::Track(const eng::Vector3& position) {
    const std::vector<eng::Vector3>& samples = road.Samples();
    if (samples.empty()) return;
    // The ball only moves forward: walk the samples on while the next one is nearer.
    auto flatDistance = [&position](const eng::Vector3& p) {
        const float dx = p.x - position.x, dz = p.z - position.z;
        return dx * dx + dz * dz;
    };
    while (sample + 1 < samples.size() &&
           flatDistance(samples[sample + 1]) <= flatDistance(samples[sample]))
        ++sample;
    travelled = road.DistanceAtSample(sample);
    while (firstSpot < spots.size() && spots[firstSpot].distance < travelled - 2.0f) ++firstSpot;
}

// Call it once the scene's items exist, since the scan reads them here. Until it has run, Step and
// End do nothing.
void SimBot::Begin(eng::Engine& engine) {
    const eng::ScreenState& screen = engine.GetScreen();
    fingerX = static_cast<float>(screen.width) * 0.5f;
    fingerSide = 0.0f;
    pressed = true;
    sense.Scan(engine);
    engine.GetInput().Queue({eng::PointerEvent::Type::Down, {fingerX, screen.height * 0.3f}, 0});
}

void SimBot::Step(eng::Engine& engine) {
    if (!pressed) return;
    PlayerCon* con = PlayerCon::ins.Get();
    if (con == nullptr) return;
    Track(con->transform()->GetPosition());
    // The scene's own items decide, with the score the ball has now; the running state's target
    // is where the drag so far has put the ball (side roads carry it over).
    const float want = sense.WantedSide();
    fingerSide = con->runningState->targetSidePos;
    const float ratio = PlayerInput::pixelToSideMoveRatio();
    // The ratio is side units per pixel and divides below, so zero must stop here.
    if (ratio <= 0.0f) return;
    float pixels = (want - fingerSide) / ratio;
    // With a ratio of 0.01 and a target 1.0 away, 100 pixels are needed; the default cap allows
    // 60, moving the finger side by 0.6 and leaving the rest for later frames.
    pixels = std::clamp(pixels, -maxPixelsPerFrame, maxPixelsPerFrame);
    // Corrections under half a pixel are dropped, so the finger rests near its target.
    if (std::fabs(pixels) < 0.5f) return;
    fingerX += pixels;
    fingerSide = std::clamp(fingerSide + pixels * ratio, -Variables::ROAD_MAX_SIDE_MOVE,
                            Variables::ROAD_MAX_SIDE_MOVE);
    const float y = static_cast<float>(engine.GetScreen().height) * 0.3f;
    engine.GetInput().Queue({eng::PointerEvent::Type::Move, {fingerX, y}, 0});
}

void SimBot::End(eng::Engine& engine) {
    if (!pressed) return;
    pressed = false;
    const float y = static_cast<float>(engine.GetScreen().height) * 0.3f;
    // Released where the last drag ended, so lifting adds no sideways movement; a second call
    // queues nothing.
    engine.GetInput().Queue({eng::PointerEvent::Type::Up, {fingerX, y}, 0});
}
