/*
 * Turns one map's JSON into a MapData while collecting every problem it meets on the way, so one
 * read can report many mistakes at once. ReadMap drives it: the format first, then the road, then
 * whatever is placed along that road, and it hands back a map only if the shared errors list is
 * still empty at the end. The small value readers record their own message under the JSON path
 * they are given, so their callers only pass the failure on. The geometry checks run on the joined
 * road points, after the numbers have been read without fault. Nothing here empties errors, so one
 * reader serves one map.
 */
#include "track/MapReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "track/MapObjectRole.h"

namespace map_reader {

// Texts are cut by bytes: one of 40 is quoted whole, one of 41 loses its last byte and gains the
// dots. The final line is reached by elimination, so a new kind of value has to be tested before
// it.
std::string Describe(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "\"" + s + "\"";
    }
    if (v.is_number()) return v.dump();
    if (v.is_array()) return "an array";
    return "an object";
}

// Meant for messages only, since two decimals hide small values: 0.004 reads as 0.00. A text too
// long for the buffer is cut at 31 characters.
std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Recording a problem does not stop the reading. The caller decides whether to return, skip the
// entry or go on, but a single entry here is enough for ReadMap to refuse the map.
void MapReader::Fail(const std::string& path, std::string message) {
    errors.push_back({file, path, std::move(message)});
}

bool MapReader::IsObject(const Json& v, const std::string& path) {
    if (v.is_object()) return true;
    Fail(path, "expected an object, got " + Describe(v));
    return false;
}

bool MapReader::IsArray(const Json& v, const std::string& path) {
    if (v.is_array()) return true;
    Fail(path, "expected an array, got " + Describe(v));
    return false;
}

// The sets are searched as one list, which lets callers combine the placement keys with those of
// one kind of item. There is no result to test: an unknown key leaves the caller's ok untouched
// and refuses the map through errors alone.
void MapReader::CheckKeys(const Json& obj, const std::string& path,
                          std::initializer_list<Keys> sets) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const Keys& set : sets)
            for (std::string_view k : set) known = known || k == it.key();
        if (!known) Fail(Key(path, it.key()), "unknown key (check its spelling)");
    }
}

// The pointer leads into the parsed JSON, so it lasts only as long as that document stays
// unchanged. A member written as null is still present and gives a non-null pointer; it is the
// type check that follows which refuses it.
const Json* MapReader::Member(const Json& obj, std::string_view key) {
    auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}

// Reports only absence. The value's type is still unchecked when this returns, and a null result
// means the message has already been recorded.
const Json* MapReader::Required(const Json& obj, const std::string& path, std::string_view key,
                                const std::string& what) {
    const Json* v = Member(obj, key);
    if (!v) Fail(Key(path, key), "missing; expected " + what);
    return v;
}

// Callers go to Float only when this one refuses, so its tests must not be looser than Float's or
// a bad number would get through without a message. The range is tested as a double because
// converting a value beyond float's range, such as 1e39, is undefined.
bool MapReader::PlainFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Leaves out untouched on failure, so a default already stored there survives.
bool MapReader::Float(const Json& v, const std::string& path, float& out) {
    if (!v.is_number()) {
        Fail(path, "expected a number, got " + Describe(v));
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(path, "expected a finite number, got " + Describe(v));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Both bounds are inclusive. A number written with a fraction, even 3.0, is stored as floating
// point and is refused here.
bool MapReader::Int(const Json& v, const std::string& path, int& out, int lo, int hi) {
    const auto fail = [&] {
        Fail(path, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                       ", got " + Describe(v));
        return false;
    };
    if (!v.is_number_integer()) return fail();
    long long n = 0;
    // Unsigned values are compared before the conversion to signed: 18446744073709551615 would
    // otherwise turn into -1 and the range test would judge the wrong number.
    if (v.is_number_unsigned()) {
        const unsigned long long u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return fail();
        n = static_cast<long long>(u);
    } else {
        n = v.get<long long>();
    }
    if (n < lo || n > hi) return fail();
    out = static_cast<int>(n);
    return true;
}

bool MapReader::Bool(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) {
        Fail(path, "expected true or false, got " + Describe(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

// Reading goes on after a bad coordinate, so ["a", 1, null] gives two messages, at [0] and at [2].
// The coordinates that were good are already in out by then, so a caller must not use the point
// when this returns false.
bool MapReader::Point(const Json& v, const std::string& path, Vector3& out) {
    if (!v.is_array() || v.size() != 3) {
        Fail(path, "expected a point [x, y, z] of three numbers, got " + Describe(v));
        return false;
    }
    bool ok = true;
    // The coordinate's path is made only for a message.
    for (size_t i = 0; i < 3; ++i)
        if (!PlainFloat(v[i], out[int(i)])) ok = Float(v[i], Index(path, i), out[int(i)]) && ok;
    return ok;
}

// Returns nothing, so a caller that needs the outcome compares errors.size() before and after. The
// number goes through a local first, and out changes only once the bound holds. With a minimum of
// 0, a value of 0 passes when inclusive and is refused when not.
void MapReader::OptFloat(const Json& obj, const std::string& path, std::string_view key, float& out,
                         float minimum, bool inclusive) {
    const Json* v = Member(obj, key);
    if (!v) return;
    float f = 0;
    if (!PlainFloat(*v, f) && !Float(*v, Key(path, key), f)) return;
    if (inclusive ? f < minimum : f <= minimum) {
        Fail(Key(path, key), std::string("expected a number ") +
                                 (inclusive ? "of at least " : "greater than ") +
                                 FormatFloat(minimum) + ", got " + Describe(*v));
        return;
    }
    out = f;
}

// For values where negative numbers have a meaning, such as an offset to the other side; only the
// type and float's range are checked.
void MapReader::OptAnyFloat(const Json& obj, const std::string& path, std::string_view key,
                            float& out) {
    if (const Json* v = Member(obj, key))
        if (!PlainFloat(*v, out)) Float(*v, Key(path, key), out);
}

// Pieces are added even when the result is false, and a piece without a usable listPoint is left
// out, which shifts those after it. Indices therefore match the JSON only when this returns true,
// and PiecePointPath relies on that.
bool MapReader::ReadPieces(const Json& v, const std::string& path,
                           std::vector<RoadItemData>& pieces) {
    if (!IsArray(v, path)) return false;
    if (v.empty()) {
        Fail(path, "expected at least one road piece");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string p = Index(path, i);
        RoadItemData piece;
        if (!IsObject(v[i], p)) {
            ok = false;
            continue;
        }
        CheckKeys(v[i], p, {{"listPoint", "comment"}});
        const Json* list = Required(v[i], p, "listPoint", "the piece's points");
        if (!list || !IsArray(*list, Key(p, "listPoint"))) {
            ok = false;
            continue;
        }
        // An empty list falls through to the loop, which then does nothing, and the empty piece is
        // still added; the false result keeps it from being used as a road.
        if (list->empty()) {
            Fail(Key(p, "listPoint"), "expected at least one point");
            ok = false;
        }
        for (size_t k = 0; k < list->size(); ++k) {
            Vector3 pt;
            if (Point((*list)[k], Index(Key(p, "listPoint"), k), pt))
                piece.listPoint.push_back(pt);
            else
                ok = false;
        }
        pieces.push_back(std::move(piece));
    }
    return ok;
}

// Counts i down through the pieces as if their points stood in one row. With pieces of 3 and 2
// points, i = 4 passes the first piece, becomes 1 and gives path[1].listPoint[1]. An index past
// the last point gives the path of the whole list.
std::string MapReader::PiecePointPath(const std::string& path,
                                      const std::vector<RoadItemData>& pieces, size_t i) {
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (i < pieces[p].listPoint.size()) return Index(Key(Index(path, p), "listPoint"), i);
        i -= pieces[p].listPoint.size();
    }
    return path;
}

// A null frame leaves the points as written, as for the main road. With a frame they are local
// offsets and are turned into world positions. All three points are tried even if one fails, so
// each gets its own message.
bool MapReader::ReadBezierSegment(const Json& v, const std::string& path, const Frame* frame,
                                  CubeizerPointData& out) {
    if (!IsObject(v, path)) return false;
    CheckKeys(v, path, {{"controlPointStart", "controlPointEnd", "endPoint", "comment"}});
    bool ok = true;
    for (auto [key, target] :
         {std::pair<const char*, Vector3*>{"controlPointStart", &out.controlPointStart},
          {"controlPointEnd", &out.controlPointEnd},
          {"endPoint", &out.endPoint}}) {
        const Json* p = Required(v, path, key, "a point [x, y, z]");
        if (!p || !Point(*p, Key(path, key), *target)) {
            ok = false;
            continue;
        }
        // Converted in place, and only after the whole point was read, so a half-read point is
        // never moved.
        if (frame) *target = frame->ToWorld(*target);
    }
    return ok;
}

// Each kept segment adds three points to its sub-path, and the very first sub-path has the origin
// in front of them. Two segments in it give seven points: origin, end, two controls, end, two
// controls.
bool MapReader::ReadBezierRoad(const Json& v, const std::string& path, MapData& map) {
    if (!IsArray(v, path)) return false;
    if (v.empty()) {
        Fail(path, "expected at least one sub-path");
        return false;
    }
    bool ok = true;
    // Names for the points in ends, in the same order. The first stands for the origin, which the
    // code adds itself and which has no place in the JSON, so it borrows the first sub-path's
    // name.
    std::vector<std::string> pointPaths{Index(path, 0)};
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string p = Index(path, i);
        SubBeizerPath sub;
        if (i == 0) sub.subPath.push_back(Vector3(0, 0, 0));
        if (!IsObject(v[i], p)) {
            ok = false;
            continue;
        }
        CheckKeys(v[i], p, {{"subPath", "comment"}});
        const Json* list = Required(v[i], p, "subPath", "the sub-path's Bézier segments");
        if (!list || !IsArray(*list, Key(p, "subPath"))) {
            ok = false;
            continue;
        }
        if (list->empty()) {
            Fail(Key(p, "subPath"), "expected at least one segment");
            ok = false;
        }
        for (size_t k = 0; k < list->size(); ++k) {
            const std::string sp = Index(Key(p, "subPath"), k);
            CubeizerPointData seg;
            if (!ReadBezierSegment((*list)[k], sp, nullptr, seg)) {
                ok = false;
                continue;
            }
            // The follower takes each segment as its end point, then the control point
            // near its start, then the one near its end.
            sub.subPath.push_back(seg.endPoint);
            sub.subPath.push_back(seg.controlPointStart);
            sub.subPath.push_back(seg.controlPointEnd);
            pointPaths.push_back(Key(sp, "endPoint"));
        }
        map.beizerPathList.push_back(std::move(sub));
    }
    // Stops before the geometry because a refused first sub-path takes the origin with it, and
    // all[0] below needs at least that one point.
    if (!ok) return false;
    // Only the segment end points matter for the spacing check: control points may
    // coincide with them (a straight segment).
    const std::vector<Vector3> all = GetBeizerPath(map.beizerPathList);
    // Picks the origin and then every third point from index 1. For the seven points of two
    // segments that is 0, 1 and 4, three ends to match the three names in pointPaths.
    std::vector<Vector3> ends{all[0]};
    for (size_t i = 1; i + 2 < all.size(); i += 3) ends.push_back(all[i]);
    // The start is not tested because the origin was put there above, and the doubling-back test
    // is left out because it builds a Catmull-Rom curve, which this road does not use.
    return CheckChain(ends, path, false, false, [&](size_t i) { return pointPaths[i]; });
}

std::optional<MapData> MapReader::ReadMap(const Json& root) {
    if (!IsObject(root, "$")) return std::nullopt;
    // A new top-level member has to be added to this list as well as read below, or maps that use
    // it are refused for an unknown key.
    CheckKeys(
        root, "$",
        {{"format", "name", "comment", "owerPerOrb", "axPower", "roadList", "beizerPathList",
          "lastRoadPos", "endStartPoint", "endEndPoint", "items", "sideRoads", "enemyBallList"}});
    MapData map;
    // A missing format is recorded and the reading continues, while a wrong one ends it at once
    // with that single problem added.
    if (const Json* f = Required(root, "$", "format",
                                 "the format version " + std::to_string(MapLoader::FORMAT))) {
        if (!f->is_number_integer() || f->get<long long>() != MapLoader::FORMAT) {
            Fail("$.format", "expected format " + std::to_string(MapLoader::FORMAT) +
                                 " (the version this game reads), got " + Describe(*f));
            return std::nullopt;  // a different version: nothing else can be trusted
        }
    }
    if (const Json* n = Required(root, "$", "name", "the map's name")) {
        if (n->is_string() && !n->get<std::string>().empty())
            map.name = n->get<std::string>();
        else
            Fail("$.name", "expected a non-empty text, got " + Describe(*n));
    }
    OptFloat(root, "$", "owerPerOrb", map.owerPerOrb, 0);
    OptFloat(root, "$", "axPower", map.axPower, 0, false);

    // Starts invalid and turns valid only after its checks. The readers below run either way, so
    // that mistakes in items are reported along with those in the road.
    Road road{"the road", {}, false};
    const Json* pieces = Member(root, "roadList");
    const Json* bezier = Member(root, "beizerPathList");
    if (pieces && bezier) {
        Fail("$.beizerPathList", "expected either \"roadList\" or \"beizerPathList\", not both");
    } else if (!pieces && !bezier) {
        Fail("$",
             "missing road; expected \"roadList\" (road pieces) or \"beizerPathList\" "
             "(Bézier sub-paths)");
    } else if (pieces) {
        if (ReadPieces(*pieces, "$.roadList", map.roadList)) {
            // The curve is built only from a chain that passed, using the same resolution as
            // CheckForward, so the samples tested are the ones the road gets.
            const std::vector<Vector3> pts = GetPath(map.roadList, 0, 0);
            road.valid = CheckChain(pts, "$.roadList", true, true, [&](size_t k) {
                return PiecePointPath("$.roadList", map.roadList, k);
            });
            if (road.valid) road.path = RoadPath::CatmullRom(pts, ROAD_PIECE_PATH_RESOLUTION);
        }
    } else {
        // Set before the road is read, because ReadSideRoads refuses side roads on this flag even
        // when the Bézier road itself is faulty.
        map.isBeizerPath = true;
        road.valid = ReadBezierRoad(*bezier, "$.beizerPathList", map);
        if (road.valid)
            road.path = RoadPath::CubicBezier(GetBeizerPath(map.beizerPathList),
                                              BEIZER_ROAD_PATH_RESOLUTION);
    }

    // Everything from here on needs the road above: distances are measured along road, and the
    // side roads also look up the pieces stored in map.roadList.
    ReadMarkers(root, road, map);
    if (const Json* items = Member(root, "items")) {
        ReadItemsKeepingIndex(*items, "$.items", road, map.items);
    }
    if (const Json* sides = Member(root, "sideRoads"))
        ReadSideRoads(*sides, "$.sideRoads", road, map);
    if (const Json* balls = Member(root, "enemyBallList"))
        ReadEnemyBalls(*balls, "$.enemyBallList", road, map.enemyBallList);
    if (!errors.empty()) return std::nullopt;
    return map;
}

// Each default is taken from the point before it after that one may have been overridden, so the
// order matters. For a road ending at z = 100 and facing +z, the three points are at z = 100, 100
// and 150; with lastRoadPos at z = 120 they are at 120, 120 and 170. The facing comes from the
// road's end in every case.
void MapReader::ReadMarkers(const Json& root, const Road& road, MapData& map) {
    RoadPath::Pose end;
    if (road.valid) end = road.path.AtDistance(road.path.Length());
    const Vector3 facing = EulerFacing(end.forward);
    map.lastRoadPos = {end.position, facing};
    if (const Json* v = Member(root, "lastRoadPos"))
        Point(*v, "$.lastRoadPos", map.lastRoadPos.position);
    // The block field begins where the road ends unless the map says otherwise.
    map.endStartPoint = {map.lastRoadPos.position, facing};
    if (const Json* v = Member(root, "endStartPoint"))
        Point(*v, "$.endStartPoint", map.endStartPoint.position);
    // Only the direction to the far end matters: the field moves the far end when it is
    // built.
    map.endEndPoint = {map.endStartPoint.position + end.forward * DEFAULT_FIELD_LOOK_AHEAD, facing};
    if (const Json* v = Member(root, "endEndPoint")) {
        // The distance is measured only for a point that was read in full; otherwise a second,
        // misleading message would follow the first.
        if (Point(*v, "$.endEndPoint", map.endEndPoint.position) &&
            glm::length(map.endEndPoint.position - map.endStartPoint.position) < 1e-3f)
            Fail("$.endEndPoint",
                 "expected a point apart from endStartPoint: the block field "
                 "is laid out from one towards the other");
    }
}

// Reports every pair that is too close, not just the first, and names the later point of the pair.
// Fewer than two points ends the check at once, since there is no segment to measure.
bool MapReader::CheckChain(const std::vector<Vector3>& points, const std::string& path,
                           bool fromOrigin, bool smooth, const PointName& pointPath) {
    if (points.size() < 2) {
        Fail(path, "expected a road of at least two points");
        return false;
    }
    bool ok = true;
    if (fromOrigin && glm::length(points[0]) > START_TOLERANCE) {
        Fail(pointPath(0), "expected the road to start at [0, 0, 0], where the player waits");
        ok = false;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (glm::length(points[i] - points[i - 1]) < MIN_POINT_SPACING) {
            Fail(pointPath(i),
                 "expected a point apart from the one before it (pieces join "
                 "without repeating their shared point)");
            ok = false;
        }
    }
    // The curve is tested only once the spacing holds: two points in one place have a zero chord,
    // against which no step can count as backwards.
    if (ok && smooth) ok = CheckForward(points, pointPath);
    return ok;
}

// Compares each small step of the sampled curve with the straight line between the two road points
// around it. A step of (0.1, 0, -0.02) against a chord of (0, 0, 5) gives -0.1 and is refused,
// while a step straight across gives 0 and passes.
bool MapReader::CheckForward(const std::vector<Vector3>& points, const PointName& pointPath) {
    const int res = ROAD_PIECE_PATH_RESOLUTION;
    const RoadPath path = RoadPath::CatmullRom(points, res);
    const auto& samples = path.Samples();
    bool ok = true;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 chord = points[i + 1] - points[i];
        // Road point i sits at sample i * res, so with a res of 10 the gap after point 2 covers
        // the steps ending at samples 21 to 30.
        for (size_t k = i * res + 1; k <= (i + 1) * res && k < samples.size(); ++k) {
            if (glm::dot(samples[k] - samples[k - 1], chord) < 0) {
                // A gap of 0 in the message means there is no neighbour on that side, at the first
                // or last stretch of the road.
                const float before = i > 0 ? glm::length(points[i] - points[i - 1]) : 0;
                const float after =
                    i + 2 < points.size() ? glm::length(points[i + 2] - points[i + 1]) : 0;
                Fail(pointPath(i + 1),
                     "expected the road to keep going forward: the curve doubles back "
                     "before this point (gaps of " +
                         FormatFloat(before) + ", " + FormatFloat(glm::length(chord)) + " and " +
                         FormatFloat(after) +
                         " around it); space the points more evenly or turn less sharply");
                ok = false;
                // One message is enough for a gap; the outer loop carries on with the next one.
                break;
            }
        }
    }
    return ok;
}

}  // namespace map_reader
