#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

class EnemyBalls;
class PlusMinusMultipleDivide;
class SubPath;
class TripathStart;

namespace eng {
class Collider;
class Engine;
class GameObject;
}  // namespace eng

// How a bot that plays sensibly reads the road ahead: from the items in the scene and the
// ball's own score it weighs every lane across the road and says which side to steer to. It
// takes the better half of each score gate for the score it has, eats orbs other than red ones
// and the enemy balls it can swallow, keeps clear of larger balls, obstacles and bumpers (unless
// a power boost smashes them), drives into side roads and keeps to the true half of a three-way
// stretch. Headless runs and tests steer with it.
class RoadBotSense {
public:
    // Finds the road items of the current scene; call again after items are created.
    void Scan(eng::Engine& engine);
    // The side position (ball's local x, within the road's limit) worth steering to now.
    float WantedSide() const;

    // How far ahead the bot looks, in road units; items nearer than this decide the lane.
    float lookAhead = 18.0f;

private:
    enum class Kind { Orb, Obstacle, Enemy, Gate, SideRoad, TripathStart };
    struct Item {
        Kind kind;
        eng::Ref<eng::GameObject> object;
        float halfWidth;  // how far across the road it reaches from its middle
        float value;  // orbs: multiples of the orb unit (negative for red); obstacles: 1 hurts, 0
                      // bumps
    };
    // Items are filed by where they stood at the scan, in square cells on the ground, so a frame
    // looks at the few cells around the ball rather than at every item of a long road. Enemy
    // balls roll from where they wait and are always looked at.
    static constexpr float kCellSize = 16.0f;
    static constexpr float kMoveMargin =
        16.0f;  // how far an item's volume may drift from its place
    // One entry per filed item, sorted by cell (x, then z) and item: the cells of one x in a
    // z range are then one run, found with one search instead of one hash lookup per cell.
    struct Filed {
        int x, z;
        uint32_t item;
    };
    static constexpr int LANES = 13;
    // The lanes across the road for the limit they were laid out for (no limit matches the NaN
    // it starts with).
    mutable float lanes[LANES] = {};
    mutable float laneLimit = std::numeric_limits<float>::quiet_NaN();
    std::vector<Item> items;
    std::vector<Filed> filed;
    std::vector<uint32_t> rollers;
    // The items of the cells around the ball, kept for the cell range they were gathered for:
    // the ball crosses a cell in many frames, and the filing only changes at a scan.
    mutable std::vector<uint32_t> nearby;
    mutable int nearX0 = 0, nearX1 = -1, nearZ0 = 0, nearZ1 = -1;
    mutable bool nearbyKnown = false;
    // For each of `nearby`, its object (null once gone) as found while the registry held what
    // it holds now: the registry, its engine's epoch, how many objects it ever took and holds.
    mutable std::vector<const eng::GameObject*> seen;
    mutable const eng::ObjectRegistry* seenRegistry = nullptr;
    mutable uint32_t seenEpoch = 0;
    mutable uint64_t seenAdded = 0;
    mutable size_t seenLive = 0;
    mutable bool seenKnown = false;
};
