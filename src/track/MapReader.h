#pragma once

// The reader behind MapLoader: walks one map's JSON, collects every problem with its JSON path
// and builds the MapData. Only the track's loader uses it.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/Enums.h"
#include "track/MapData.h"
#include "track/MapLoader.h"
#include "track/RoadGeometry.h"

namespace map_reader {

using eng::Vector3;
using Json = nlohmann::ordered_json;

// The player's rig waits at the origin, so every road starts there.
constexpr float START_TOLERANCE = 1e-3f;
// Two road points closer than this make a segment with no direction to face along.
constexpr float MIN_POINT_SPACING = 1e-3f;
constexpr float DEFAULT_FIELD_LOOK_AHEAD = 50.0f;

inline std::string Key(const std::string& path, std::string_view key) {
    return path + "." + std::string(key);
}
inline std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// How a value reads in an error message: "null", a quoted text, a number, "an array" ...
std::string Describe(const Json& v);
std::string FormatFloat(float v);

template <class E>
inline std::string MemberList() {
    std::string list;
    for (int i = 0; i < EnumCount<E>(); ++i) {
        if (i) list += i + 1 == EnumCount<E>() ? " or " : ", ";
        list += std::string(EnumNames<E>::names[i]);
    }
    return list;
}

// Where an item sits and which way it faces, plus the local frame its offsets are given in.
struct Frame {
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    float distance = -1;
    float side = 0;
    Vector3 ToWorld(const Vector3& local) const {
        return position + right * local.x + up * local.y + forward * local.z;
    }
};

// A road that placements can measure along; `path` is empty when the road itself was invalid.
struct Road {
    std::string what;  // "the road", "the side road"
    RoadPath path;
    bool valid = false;
};

class MapReader {
public:
    // A list of the member names one kind of object may have. The lists name constant texts
    // and live while the check that reads them runs: no copies are made.
    using Keys = std::initializer_list<std::string_view>;
    explicit MapReader(std::string fileName) : file(std::move(fileName)) {}

    std::vector<MapError> errors;
    std::optional<MapData> ReadMap(const Json& root);

private:
    inline static const Keys PLACEMENT_KEYS{"at", "side", "height", "turn", "position", "rotation"};

    void Fail(const std::string& path, std::string message);
    bool IsObject(const Json& v, const std::string& path);
    bool IsArray(const Json& v, const std::string& path);

    // Flags every member that is not one of the allowed keys (a misspelt key would otherwise be
    // silently ignored and the item would keep its default).
    void CheckKeys(const Json& obj, const std::string& path, std::initializer_list<Keys> sets);
    const Json* Member(const Json& obj, std::string_view key);
    const Json* Required(const Json& obj, const std::string& path, std::string_view key,
                         const std::string& what);
    bool Float(const Json& v, const std::string& path, float& out);
    // Float's reading of a good number, without a message: false for anything Float refuses.
    static bool PlainFloat(const Json& v, float& out);
    bool Int(const Json& v, const std::string& path, int& out, int lo, int hi);
    bool Bool(const Json& v, const std::string& path, bool& out);
    bool Point(const Json& v, const std::string& path, Vector3& out);

    template <class E>
    bool Enum(const Json& v, const std::string& path, E& out, const std::string& what) {
        if (v.is_string()) {
            if (auto e = EnumFromName<E>(v.get<std::string>())) {
                out = *e;
                return true;
            }
        }
        Fail(path, "expected " + what + ", got " + Describe(v));
        return false;
    }

    // Optional number with a lower bound; keeps `out` (the default) when absent.
    void OptFloat(const Json& obj, const std::string& path, std::string_view key, float& out,
                  float minimum, bool inclusive = true);
    void OptAnyFloat(const Json& obj, const std::string& path, std::string_view key, float& out);

    // Road pieces with their points, each point checked on its own.
    bool ReadPieces(const Json& v, const std::string& path, std::vector<RoadItemData>& pieces);
    using PointName = std::function<std::string(size_t)>;
    // Checks a chain of points the road follower will take. `pointPath(i)` names point i.
    bool CheckChain(const std::vector<Vector3>& points, const std::string& path, bool fromOrigin,
                    bool smooth, const PointName& pointPath);
    // The follower's curve through unevenly spaced points can swing backwards between two of
    // them (a short gap next to a long one); the ball would then run back along the road.
    bool CheckForward(const std::vector<Vector3>& points, const PointName& pointPath);

    // "$.roadList[p].listPoint[k]" of the i-th point of a chain of pieces.
    static std::string PiecePointPath(const std::string& path,
                                      const std::vector<RoadItemData>& pieces, size_t i);
    bool ReadBezierSegment(const Json& v, const std::string& path, const Frame* frame,
                           CubeizerPointData& out);
    bool ReadBezierRoad(const Json& v, const std::string& path, MapData& map);
    bool ReadPlacement(const Json& obj, const std::string& path, const Road& road, Frame& out);
    bool ReadItem(const Json& v, const std::string& path, const Road& road, MapItemData& item);
    bool ReadGate(const Json& v, const std::string& path, MapItemData& item);
    bool ReadObjectSettings(const Json& v, const std::string& path, MapItemData& item,
                            const Keys& common);
    void ReadItems(const Json& v, const std::string& path, const Road& road,
                   std::vector<MapItemData>& out);

    // A three-way stretch opens with its start, may swap halves at switches, and must close
    // with an end before the next one opens; otherwise the score ticks never stop.
    void CheckTripaths(const std::vector<MapItemData>& items, const std::string& path);
    void ReadEnemyBalls(const Json& v, const std::string& path, const Road& road,
                        std::vector<EnemyBallData>& out);
    void ReadSideRoads(const Json& v, const std::string& path, const Road& mainRoad, MapData& map);
    bool ReadRejoin(const Json& v, const std::string& p, const Road& mainRoad, const MapData& map,
                    const Frame& entrance, SideRoadData& side);

    // Like ReadItems, but checks the three-way order against the file's own indices.
    void ReadItemsKeepingIndex(const Json& v, const std::string& path, const Road& road,
                               std::vector<MapItemData>& out);
    void ReadMarkers(const Json& root, const Road& road, MapData& map);
    std::string file;
};

}  // namespace map_reader
