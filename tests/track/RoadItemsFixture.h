#pragma once

#include <functional>
#include <string>

#include "../player/PlayerFixture.h"
#include "platform/core/Collider.h"
#include "platform/core/Time.h"
#include "player/EnemyBalls.h"
#include "track/RoadItemTemplates.h"

namespace player_test {

inline MapItemData ObjectAt(MapObjectType type, float z, float side = 0.0f,
                            MapItemSettings settings = {}) {
    MapItemData item;
    item.kind = MapItemKind::Object;
    item.mapObjectType = type;
    item.position = {side, 0, z};
    item.distance = z;
    item.side = side;
    item.settings = settings;
    return item;
}

inline MapItemData GateAt(float z, ScoreHandleType leftType, int leftScore,
                          ScoreHandleType rightType, int rightScore) {
    MapItemData item;
    item.kind = MapItemKind::ScoreGate;
    item.position = {0, 0, z};
    item.settings = ScoreGateSettings{leftType, leftScore, rightType, rightScore};
    return item;
}

// An enemy ball waiting at (side, 0, z) with a short curve towards the player.
inline EnemyBallData EnemyAt(float z, int initScore, float side = 0.0f) {
    EnemyBallData e;
    e.node.position = {side, 0, z};
    e.initScore = initScore;
    e.cubeizerPointList.push_back({{side, 0, z - 2}, {side, 0, z - 4}, {side, 0, z - 6}});
    return e;
}

// The player's rig on a straight road with road items placed by the real templates. Runs are
// driven at 60 Hz with the global time scale at 1 once the slow start is over.
class RoadItemsFixture : public PlayerFixture {
protected:
    eng::GameObject* Place(const MapItemData& item) {
        return RoadItemTemplates::CreateRoadItem(item);
    }
    EnemyBalls* PlaceEnemy(const EnemyBallData& enemy) {
        EnemyBalls* ball = RoadItemTemplates::CreateEnemyBall(enemy);
        road->enemyBallList.emplace_back(ball);
        return ball;
    }

    // Starts the run and lets the slow start pass; then time runs at scale 1.
    void StartRunAtFullSpeed() {
        StartRun();
        Step(100);
        eng::Time::SetTimeScale(1.0f);
        Step();
    }
    // Steps until `done` holds (true) or `maxFrames` have passed (false).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 30) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    float RigZ() { return con->transform()->GetPosition().z; }
    bool RunTo(float z) {
        return RunUntil([&] { return RigZ() >= z; });
    }
    eng::Collider& BallVolume() { return *Ball().modelCollider.Get(); }
};

}  // namespace player_test
