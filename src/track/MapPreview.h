#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "track/MapData.h"

namespace eng {
class Engine;
class Text;
}  // namespace eng
class MapInstance;
class PathItemBuilder;

// The map author's preview of one map: the map as the level builds it, a marker volume at each
// jump pad ("Jumpad") and fall ("Fall part") of the main road, the preview rider with its sphere
// and a camera behind it. Every frame it draws the enemy balls' curves and crosses at the
// markers; the rider draws the lines across the road.
class MapPreview : public eng::Component {
public:
    struct Marker {
        std::string tag;
        eng::Vector3 position;
    };

    // Builds the preview in the current engine and starts the ride.
    static MapPreview* Build(std::shared_ptr<const MapData> map);

    // What one whole ride met, for tools and scripts.
    struct RideReport {
        bool finished = false;  // the ride reached the end of the road
        float totalTime = 0.0f;
        std::vector<std::pair<std::string, float>> contacts;  // tag, ride time
    };
    // Builds the preview in `engine` and steps it at `step` seconds a frame until the ride ends
    // (or `maxSeconds` of ride have passed).
    static RideReport Ride(eng::Engine& engine, std::shared_ptr<const MapData> map,
                           float step = 1.0f / 60.0f, float maxSeconds = 3600.0f);

    PathItemBuilder* Rider() const;
    MapInstance* Map() const;
    const std::vector<Marker>& Markers() const { return markers; }

    // Starts the ride again from the beginning (the lines of the last ride stay).
    void Restart();
    // A panel with the ride's time and markers, kept up to date; R restarts the ride.
    void ShowHud();

    void Update() override;

private:
    std::shared_ptr<const MapData> data;
    eng::Ref<PathItemBuilder> rider;
    eng::Ref<MapInstance> map;
    std::vector<Marker> markers;
    eng::Ref<eng::Text> hud;
};
