#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "track/MapData.h"
#include "track/RoadBotSense.h"
#include "track/RoadGeometry.h"

namespace eng {
class Engine;
}

// A player for headless runs: it looks a little way down the road, picks the side worth being
// on (orbs and the better gate half, away from obstacles) and drags the first finger there
// through the engine's input queue, as a thumb on the screen would.
class SimBot {
public:
    // What the bot knows of the road: the path the ball follows and the authored items with their
    // distance along it (items placed by world position only are left out).
    void Plan(const MapData& map);
    // Presses the finger at the start of a run.
    void Begin(eng::Engine& engine);
    // Drags towards this frame's chosen side; call once a frame before the engine's tick.
    void Step(eng::Engine& engine);
    // Lifts the finger.
    void End(eng::Engine& engine);

    // The side position the bot wants at a distance along the road.
    float WantedSide(float distance) const;
    float Travelled() const { return travelled; }

    float lookAhead = 14.0f;
    // Pixels a thumb moves in one frame at most.
    float maxPixelsPerFrame = 60.0f;

private:
    struct Spot {
        float distance;
        float side;
        float value;  // > 0 pulls the ball there, < 0 pushes it away
    };
    void Track(const eng::Vector3& position);

    RoadPath road;
    std::vector<Spot> spots;  // by distance
    size_t sample = 0;
    size_t firstSpot = 0;
    float travelled = 0.0f;
    // Reads the items of the scene, with the ball's score, to choose the side.
    RoadBotSense sense;
    float fingerSide = 0.0f;  // where the drag so far has put the ball
    float fingerX = 0.0f;
    bool pressed = false;
};
