#include "track/MapLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <tuple>

#include "platform/core/JsonSafety.h"
#include "track/MapObjectRole.h"
#include "track/RoadGeometry.h"

using eng::Vector3;
using Json = nlohmann::ordered_json;

std::string MapError::ToString() const { return file + ": " + path + ": " + message; }

std::string MapLoadResult::ErrorText() const {
    std::string text;
    for (const auto& e : errors) text += e.ToString() + "\n";
    return text;
}

namespace {

// The player's rig waits at the origin, so every road starts there.
constexpr float START_TOLERANCE = 1e-3f;
// Two road points closer than this make a segment with no direction to face along.
constexpr float MIN_POINT_SPACING = 1e-3f;
constexpr float DEFAULT_FIELD_LOOK_AHEAD = 50.0f;

std::string Key(const std::string& path, std::string_view key) {
    return path + "." + std::string(key);
}
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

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

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

template <class E>
std::string MemberList() {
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
    explicit MapReader(std::string fileName) : file(std::move(fileName)) {}

    std::vector<MapError> errors;

    void Fail(const std::string& path, std::string message) {
        errors.push_back({file, path, std::move(message)});
    }

    bool IsObject(const Json& v, const std::string& path) {
        if (v.is_object()) return true;
        Fail(path, "expected an object, got " + Describe(v));
        return false;
    }
    bool IsArray(const Json& v, const std::string& path) {
        if (v.is_array()) return true;
        Fail(path, "expected an array, got " + Describe(v));
        return false;
    }

    using Keys = std::vector<std::string_view>;

    // Flags every member that is not one of the allowed keys (a misspelt key would otherwise be
    // silently ignored and the item would keep its default).
    void CheckKeys(const Json& obj, const std::string& path, std::initializer_list<Keys> sets) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const Keys& set : sets)
                for (std::string_view k : set) known = known || k == it.key();
            if (!known) Fail(Key(path, it.key()), "unknown key (check its spelling)");
        }
    }

    const Json* Member(const Json& obj, std::string_view key) {
        auto it = obj.find(std::string(key));
        return it == obj.end() ? nullptr : &*it;
    }

    const Json* Required(const Json& obj, const std::string& path, std::string_view key,
                         const std::string& what) {
        const Json* v = Member(obj, key);
        if (!v) Fail(Key(path, key), "missing; expected " + what);
        return v;
    }

    bool Float(const Json& v, const std::string& path, float& out) {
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

    bool Int(const Json& v, const std::string& path, int& out, int lo, int hi) {
        const std::string expected = "expected an integer from " + std::to_string(lo) + " to " +
                                     std::to_string(hi) + ", got " + Describe(v);
        if (!v.is_number_integer()) {
            Fail(path, expected);
            return false;
        }
        long long n = 0;
        if (v.is_number_unsigned()) {
            const unsigned long long u = v.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
                Fail(path, expected);
                return false;
            }
            n = static_cast<long long>(u);
        } else {
            n = v.get<long long>();
        }
        if (n < lo || n > hi) {
            Fail(path, expected);
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }

    bool Bool(const Json& v, const std::string& path, bool& out) {
        if (!v.is_boolean()) {
            Fail(path, "expected true or false, got " + Describe(v));
            return false;
        }
        out = v.get<bool>();
        return true;
    }

    bool Point(const Json& v, const std::string& path, Vector3& out) {
        if (!v.is_array() || v.size() != 3) {
            Fail(path, "expected a point [x, y, z] of three numbers, got " + Describe(v));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < 3; ++i) ok = Float(v[i], Index(path, i), out[int(i)]) && ok;
        return ok;
    }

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
                  float minimum, bool inclusive = true) {
        const Json* v = Member(obj, key);
        if (!v) return;
        float f = 0;
        if (!Float(*v, Key(path, key), f)) return;
        if (inclusive ? f < minimum : f <= minimum) {
            Fail(Key(path, key), std::string("expected a number ") +
                                     (inclusive ? "of at least " : "greater than ") +
                                     FormatFloat(minimum) + ", got " + Describe(*v));
            return;
        }
        out = f;
    }
    void OptAnyFloat(const Json& obj, const std::string& path, std::string_view key, float& out) {
        if (const Json* v = Member(obj, key)) Float(*v, Key(path, key), out);
    }

    // ---- roads ----

    // Pieces with their points; `origin` asks for the first point to be the rig's start.
    bool ReadPieces(const Json& v, const std::string& path, std::vector<RoadItemData>& pieces) {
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
            if (list->empty()) {
                Fail(Key(p, "listPoint"), "expected at least one point");
                ok = false;
            }
            for (size_t k = 0; k < list->size(); ++k) {
                Vector3 pt;
                if (Point((*list)[k], Index(Key(p, "listPoint"), k), pt)) piece.listPoint.push_back(pt);
                else ok = false;
            }
            pieces.push_back(std::move(piece));
        }
        return ok;
    }

    // Checks a chain of points the road follower will take. `pointPath(i)` names point i.
    template <class NameFn>
    bool CheckChain(const std::vector<Vector3>& points, const std::string& path, bool fromOrigin,
                    bool smooth, NameFn pointPath) {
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
                Fail(pointPath(i), "expected a point apart from the one before it (pieces join "
                                   "without repeating their shared point)");
                ok = false;
            }
        }
        if (ok && smooth) ok = CheckForward(points, pointPath);
        return ok;
    }

    // The follower's curve through unevenly spaced points can swing backwards between two of
    // them (a short gap next to a long one); the ball would then run back along the road.
    template <class NameFn>
    bool CheckForward(const std::vector<Vector3>& points, NameFn pointPath) {
        const int res = ROAD_PIECE_PATH_RESOLUTION;
        const RoadPath path = RoadPath::CatmullRom(points, res);
        const auto& samples = path.Samples();
        bool ok = true;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 chord = points[i + 1] - points[i];
            for (size_t k = i * res + 1; k <= (i + 1) * res && k < samples.size(); ++k) {
                if (glm::dot(samples[k] - samples[k - 1], chord) < 0) {
                    const float before = i > 0 ? glm::length(points[i] - points[i - 1]) : 0;
                    const float after = i + 2 < points.size()
                                            ? glm::length(points[i + 2] - points[i + 1])
                                            : 0;
                    Fail(pointPath(i + 1),
                         "expected the road to keep going forward: the curve doubles back "
                         "before this point (gaps of " + FormatFloat(before) + ", " +
                             FormatFloat(glm::length(chord)) + " and " + FormatFloat(after) +
                             " around it); space the points more evenly or turn less sharply");
                    ok = false;
                    break;
                }
            }
        }
        return ok;
    }

    // "$.roadList[p].listPoint[k]" of the i-th point of a chain of pieces.
    static std::string PiecePointPath(const std::string& path,
                                      const std::vector<RoadItemData>& pieces, size_t i) {
        for (size_t p = 0; p < pieces.size(); ++p) {
            if (i < pieces[p].listPoint.size())
                return Index(Key(Index(path, p), "listPoint"), i);
            i -= pieces[p].listPoint.size();
        }
        return path;
    }

    bool ReadBezierSegment(const Json& v, const std::string& path, const Frame* frame,
                           CubeizerPointData& out) {
        if (!IsObject(v, path)) return false;
        CheckKeys(v, path, {{"controlPointStart", "controlPointEnd", "endPoint", "comment"}});
        bool ok = true;
        for (auto [key, target] : {std::pair<const char*, Vector3*>{"controlPointStart",
                                                                      &out.controlPointStart},
                                   {"controlPointEnd", &out.controlPointEnd},
                                   {"endPoint", &out.endPoint}}) {
            const Json* p = Required(v, path, key, "a point [x, y, z]");
            if (!p || !Point(*p, Key(path, key), *target)) {
                ok = false;
                continue;
            }
            if (frame) *target = frame->ToWorld(*target);
        }
        return ok;
    }

    bool ReadBezierRoad(const Json& v, const std::string& path, MapData& map) {
        if (!IsArray(v, path)) return false;
        if (v.empty()) {
            Fail(path, "expected at least one sub-path");
            return false;
        }
        bool ok = true;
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
        if (!ok) return false;
        // Only the segment end points matter for the spacing check: control points may
        // coincide with them (a straight segment).
        const std::vector<Vector3> all = GetBeizerPath(map.beizerPathList);
        std::vector<Vector3> ends{all[0]};
        for (size_t i = 1; i + 2 < all.size(); i += 3) ends.push_back(all[i]);
        return CheckChain(ends, path, false, false, [&](size_t i) { return pointPaths[i]; });
    }

    // ---- placements ----

    const Keys PLACEMENT_KEYS{"at", "side", "height", "turn", "position", "rotation"};

    bool ReadPlacement(const Json& obj, const std::string& path, const Road& road, Frame& out) {
        const Json* at = Member(obj, "at");
        const Json* position = Member(obj, "position");
        if (at && position) {
            Fail(Key(path, "position"), "expected either \"at\" or \"position\", not both");
            return false;
        }
        if (!at && !position) {
            Fail(path, "missing placement; expected \"at\" (distance along " + road.what +
                           ") or \"position\" [x, y, z]");
            return false;
        }
        if (position) {
            for (std::string_view k : {"side", "height", "turn"})
                if (Member(obj, k))
                    Fail(Key(path, k), "only allowed with \"at\"; a \"position\" is final");
            bool ok = Point(*position, Key(path, "position"), out.position);
            if (const Json* r = Member(obj, "rotation"))
                ok = Point(*r, Key(path, "rotation"), out.rotation) && ok;
            const eng::Quaternion q = eng::EulerToQuaternion(out.rotation);
            out.forward = q * eng::Vec3::forward;
            out.right = q * eng::Vec3::right;
            out.up = q * eng::Vec3::up;
            return ok;
        }
        if (Member(obj, "rotation"))
            Fail(Key(path, "rotation"), "only allowed with \"position\"; use \"turn\" with \"at\"");
        float distance = 0, side = 0, height = 0, turn = 0;
        bool ok = Float(*at, Key(path, "at"), distance);
        OptAnyFloat(obj, path, "side", side);
        OptAnyFloat(obj, path, "height", height);
        OptAnyFloat(obj, path, "turn", turn);
        if (!ok || !road.valid) return false;
        const float length = road.path.Length();
        if (distance < 0 || distance > length + 1e-3f) {
            Fail(Key(path, "at"), "expected a distance from 0 to " + FormatFloat(length) + " (" +
                                      road.what + "'s length), got " + Describe(*at));
            return false;
        }
        const RoadPath::Pose pose = road.path.AtDistance(distance);
        const Vector3 up = glm::normalize(glm::cross(pose.forward, pose.right));
        const float a = turn * eng::kDeg2Rad;
        out.forward = glm::normalize(pose.forward * std::cos(a) + pose.right * std::sin(a));
        out.right = RightOf(out.forward);
        out.up = glm::normalize(glm::cross(out.forward, out.right));
        out.position = pose.position + pose.right * side + up * height;
        out.rotation = EulerFacing(out.forward);
        out.distance = distance;
        out.side = side;
        return true;
    }

    // ---- items ----

    bool ReadItem(const Json& v, const std::string& path, const Road& road, MapItemData& item) {
        if (!IsObject(v, path)) return false;
        const Json* type = Required(v, path, "type", "the item's kind");
        if (!type) return false;
        const std::string kinds = "a MapObjectType name (such as Orb_blue or jump), ScoreGate, "
                                  "EnemyGate or TrialCharacter";
        if (!type->is_string()) {
            Fail(Key(path, "type"), "expected " + kinds + ", got " + Describe(*type));
            return false;
        }
        const std::string name = type->get<std::string>();
        if (auto t = EnumFromName<MapObjectType>(name)) {
            item.kind = MapItemKind::Object;
            item.mapObjectType = *t;
        } else if (name == "ScoreGate") {
            item.kind = MapItemKind::ScoreGate;
        } else if (name == "EnemyGate") {
            item.kind = MapItemKind::EnemyGate;
        } else if (name == "TrialCharacter") {
            item.kind = MapItemKind::TrialCharacter;
        } else {
            Fail(Key(path, "type"), "expected " + kinds + ", got " + Describe(*type));
            return false;
        }
        const Keys common{"type", "comment", "localScale"};
        bool ok = true;
        if (item.kind == MapItemKind::ScoreGate) {
            CheckKeys(v, path, {common, PLACEMENT_KEYS,
                                {"leftType", "leftScore", "rightType", "rightScore"}});
            ok = ReadGate(v, path, item) && ok;
        } else if (item.kind == MapItemKind::TrialCharacter) {
            CheckKeys(v, path, {common, PLACEMENT_KEYS, {"characterId", "sideOffet", "isFixed"}});
            TrialCharacterSettings s;
            if (const Json* c = Member(v, "characterId"))
                ok = Enum(*c, Key(path, "characterId"), s.characterId, "an ItemId name such as A "
                                                                         "or witch") && ok;
            OptAnyFloat(v, path, "sideOffet", s.sideOffet);
            if (const Json* f = Member(v, "isFixed")) ok = Bool(*f, Key(path, "isFixed"), s.isFixed) && ok;
            item.settings = s;
        } else if (item.kind == MapItemKind::EnemyGate) {
            CheckKeys(v, path, {common, PLACEMENT_KEYS});
        } else {
            ok = ReadObjectSettings(v, path, item, common) && ok;
        }
        if (const Json* s = Member(v, "localScale"))
            ok = Point(*s, Key(path, "localScale"), item.localScale) && ok;
        Frame frame;
        if (!ReadPlacement(v, path, road, frame)) return false;
        item.position = frame.position;
        item.rotation = frame.rotation;
        item.distance = frame.distance;
        item.side = frame.side;
        return ok;
    }

    bool ReadGate(const Json& v, const std::string& path, MapItemData& item) {
        ScoreGateSettings s;
        bool ok = true;
        const std::string types = "one of " + MemberList<ScoreHandleType>();
        for (auto [typeKey, scoreKey, type, score] :
             {std::tuple<const char*, const char*, ScoreHandleType*, int*>{
                  "leftType", "leftScore", &s.leftType, &s.leftScore},
              {"rightType", "rightScore", &s.rightType, &s.rightScore}}) {
            const Json* t = Required(v, path, typeKey, types);
            const Json* n = Required(v, path, scoreKey, "the operand, a whole number");
            const bool typed = t && Enum(*t, Key(path, typeKey), *type, types);
            ok = typed && ok;
            if (!n) {
                ok = false;
                continue;
            }
            // A divide by zero would show a sign that does nothing, so a gate needs a divisor.
            const bool divides = typed && *type == ScoreHandleType::Divide;
            ok = Int(*n, Key(path, scoreKey), *score, divides ? 1 : 0,
                     std::numeric_limits<int>::max()) &&
                 ok;
        }
        item.settings = s;
        return ok;
    }

    bool ReadObjectSettings(const Json& v, const std::string& path, MapItemData& item,
                            const Keys& common) {
        bool ok = true;
        switch (RoleOf(item.mapObjectType)) {
            case MapObjectRole::MovingObstacle: {
                CheckKeys(v, path, {common, PLACEMENT_KEYS, {"offset"}});
                ObstacleSettings s;
                OptAnyFloat(v, path, "offset", s.offset);
                item.settings = s;
                break;
            }
            case MapObjectRole::JumpPad: {
                CheckKeys(v, path, {common, PLACEMENT_KEYS, {"destHeight", "jumpForce", "jumpTime"}});
                JumpPadSettings s;
                OptAnyFloat(v, path, "destHeight", s.destHeight);
                OptFloat(v, path, "jumpForce", s.jumpForce, 0);
                OptFloat(v, path, "jumpTime", s.jumpTime, 0, false);
                item.settings = s;
                break;
            }
            case MapObjectRole::SpeedZone: {
                CheckKeys(v, path, {common, PLACEMENT_KEYS, {"duration"}});
                SpeedUpZoneSettings s;
                OptFloat(v, path, "duration", s.duration, 0, false);
                item.settings = s;
                break;
            }
            case MapObjectRole::Fall: {
                CheckKeys(v, path, {common, PLACEMENT_KEYS, {"fallTime", "fallHeight"}});
                FallSettings s;
                OptFloat(v, path, "fallTime", s.fallTime, 0, false);
                OptAnyFloat(v, path, "fallHeight", s.fallHeight);
                item.settings = s;
                break;
            }
            case MapObjectRole::TripathStart: {
                CheckKeys(v, path, {common, PLACEMENT_KEYS, {"truePath"}});
                TripathStartSettings s;
                // No sensible default: the author must say which half pays.
                const Json* t = Required(v, path, "truePath", "1 (the left half) or 2 (the right half)");
                if (t) ok = Int(*t, Key(path, "truePath"), s.truePath, 1, 2) && ok;
                else ok = false;
                item.settings = s;
                break;
            }
            default:
                CheckKeys(v, path, {common, PLACEMENT_KEYS});
                break;
        }
        return ok;
    }

    void ReadItems(const Json& v, const std::string& path, const Road& road,
                   std::vector<MapItemData>& out) {
        if (!IsArray(v, path)) return;
        out.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            MapItemData item;
            if (ReadItem(v[i], Index(path, i), road, item)) out.push_back(std::move(item));
        }
    }

    // A three-way stretch opens with its start, may swap halves at switches, and must close
    // with an end before the next one opens; otherwise the score ticks never stop.
    void CheckTripaths(const std::vector<MapItemData>& items, const std::string& path) {
        std::vector<size_t> order;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == MapItemKind::Object && items[i].distance >= 0) order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return items[a].distance < items[b].distance; });
        bool open = false;
        size_t openedAt = 0;
        for (size_t i : order) {
            const MapObjectRole role = RoleOf(items[i].mapObjectType);
            if (role == MapObjectRole::TripathStart) {
                if (open)
                    Fail(Index(path, openedAt), "expected a tripath_end before the next "
                                                "tripath_start at " +
                                                    FormatFloat(items[i].distance));
                open = true;
                openedAt = i;
            } else if (role == MapObjectRole::TripathEnd) {
                if (!open)
                    Fail(Index(path, i), "expected a tripath_start before this tripath_end");
                open = false;
            } else if (role == MapObjectRole::TripathSwitch && !open) {
                Fail(Index(path, i), "expected this tripath_switch between a tripath_start and "
                                     "its tripath_end");
            }
        }
        if (open) Fail(Index(path, openedAt), "expected a tripath_end further along the road");
    }

    // ---- enemy balls ----

    void ReadEnemyBalls(const Json& v, const std::string& path, const Road& road,
                        std::vector<EnemyBallData>& out) {
        if (!IsArray(v, path)) return;
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string p = Index(path, i);
            if (!IsObject(v[i], p)) continue;
            CheckKeys(v[i], p, {PLACEMENT_KEYS, {"initScore", "runSpeed", "cubeizerPointList",
                                                  "comment"}});
            EnemyBallData ball;
            bool ok = true;
            if (const Json* s = Member(v[i], "initScore"))
                ok = Int(*s, Key(p, "initScore"), ball.initScore, 0,
                         std::numeric_limits<int>::max()) &&
                     ok;
            const size_t before = errors.size();
            OptFloat(v[i], p, "runSpeed", ball.runSpeed, 0, false);
            ok = ok && errors.size() == before;
            Frame frame;
            const bool placed = ReadPlacement(v[i], p, road, frame);
            const Json* curve = Required(v[i], p, "cubeizerPointList",
                                         "the ball's curve, a list of Bézier segments");
            if (curve && IsArray(*curve, Key(p, "cubeizerPointList"))) {
                if (curve->empty()) {
                    Fail(Key(p, "cubeizerPointList"), "expected at least one segment");
                    ok = false;
                }
                for (size_t k = 0; k < curve->size(); ++k) {
                    CubeizerPointData seg;
                    if (ReadBezierSegment((*curve)[k], Index(Key(p, "cubeizerPointList"), k),
                                          placed ? &frame : nullptr, seg))
                        ball.cubeizerPointList.push_back(seg);
                    else
                        ok = false;
                }
            } else {
                ok = false;
            }
            if (!ok || !placed) continue;
            ball.node = {frame.position, frame.rotation};
            ball.distance = frame.distance;
            ball.side = frame.side;
            out.push_back(std::move(ball));
        }
    }

    // ---- side roads ----

    void ReadSideRoads(const Json& v, const std::string& path, const Road& mainRoad,
                       MapData& map) {
        if (!IsArray(v, path)) return;
        if (map.isBeizerPath && !v.empty()) {
            Fail(path, "expected no side roads: a side road rejoins a road piece, and this "
                       "map's road is a Bézier path");
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string p = Index(path, i);
            if (!IsObject(v[i], p)) continue;
            CheckKeys(v[i], p, {{"entrance", "colliderWidth", "roadList", "endRoadItem",
                                 "endRoadItemPoint", "endPoint", "items", "comment"}});
            SideRoadData side;
            bool ok = true;
            const Json* entrance = Required(v[i], p, "entrance",
                                            "the entrance's placement on the main road");
            Frame entranceFrame;
            if (entrance && IsObject(*entrance, Key(p, "entrance"))) {
                CheckKeys(*entrance, Key(p, "entrance"), {PLACEMENT_KEYS, {"comment"}});
                ok = ReadPlacement(*entrance, Key(p, "entrance"), mainRoad, entranceFrame) && ok;
                side.entrance = {entranceFrame.position, entranceFrame.rotation};
            } else {
                ok = false;
            }
            const Json* width = Required(v[i], p, "colliderWidth", "the entrance's width");
            if (width) {
                const size_t before = errors.size();
                OptFloat(v[i], p, "colliderWidth", side.colliderWidth, 0, false);
                ok = ok && errors.size() == before;
            } else {
                ok = false;
            }
            Road branch{"the side road", {}, false};
            const Json* pieces = Required(v[i], p, "roadList", "the side road's pieces");
            if (pieces && ReadPieces(*pieces, Key(p, "roadList"), side.roadList)) {
                const std::vector<Vector3> pts = GetPath(side.roadList, 0, 0);
                branch.valid = CheckChain(pts, Key(p, "roadList"), false, true, [&](size_t k) {
                    return PiecePointPath(Key(p, "roadList"), side.roadList, k);
                });
                if (branch.valid)
                    branch.path = RoadPath::CatmullRom(pts, ROAD_PIECE_PATH_RESOLUTION);
            }
            ok = ok && branch.valid;
            ok = ReadRejoin(v[i], p, mainRoad, map, entranceFrame, side) && ok;
            if (const Json* e = Member(v[i], "endPoint")) {
                ok = Point(*e, Key(p, "endPoint"), side.endPoint.position) && ok;
            } else if (branch.valid) {
                side.endPoint.position = side.roadList.back().listPoint.back();
            }
            if (branch.valid)
                side.endPoint.rotation =
                    EulerFacing(branch.path.AtDistance(branch.path.Length()).forward);
            if (const Json* items = Member(v[i], "items")) {
                const size_t before = errors.size();
                ReadItems(*items, Key(p, "items"), branch, side.items);
                ok = ok && errors.size() == before;
            }
            if (ok) map.sideRoads.push_back(std::move(side));
        }
    }

    bool ReadRejoin(const Json& v, const std::string& p, const Road& mainRoad, const MapData& map,
                    const Frame& entrance, SideRoadData& side) {
        const Json* item = Required(v, p, "endRoadItem", "the main road piece it rejoins");
        const Json* point = Required(v, p, "endRoadItemPoint", "the point of that piece where "
                                                               "driving goes on");
        if (!item || !point) return false;
        const int pieces = static_cast<int>(map.roadList.size());
        if (pieces == 0) return false;
        if (!Int(*item, Key(p, "endRoadItem"), side.endRoadItem, 0, pieces - 1)) return false;
        const int points = static_cast<int>(map.roadList[side.endRoadItem].listPoint.size());
        if (!Int(*point, Key(p, "endRoadItemPoint"), side.endRoadItemPoint, 0, points - 1))
            return false;
        if (!mainRoad.valid || entrance.distance < 0) return true;
        // The rejoin must lie ahead of the entrance, or the ball would be sent back.
        size_t flat = side.endRoadItemPoint;
        for (int r = 0; r < side.endRoadItem; ++r) flat += map.roadList[r].listPoint.size();
        const float rejoinAt = mainRoad.path.DistanceAtSample(flat * ROAD_PIECE_PATH_RESOLUTION);
        if (rejoinAt <= entrance.distance) {
            Fail(Key(p, "endRoadItemPoint"),
                 "expected a rejoin point ahead of the entrance (the entrance is at " +
                     FormatFloat(entrance.distance) + ", this point at " + FormatFloat(rejoinAt) +
                     ")");
            return false;
        }
        return true;
    }

    // ---- the whole map ----

    std::optional<MapData> ReadMap(const Json& root) {
        if (!IsObject(root, "$")) return std::nullopt;
        CheckKeys(root, "$", {{"format", "name", "comment", "owerPerOrb", "axPower", "roadList",
                               "beizerPathList", "lastRoadPos", "endStartPoint", "endEndPoint",
                               "items", "sideRoads", "enemyBallList"}});
        MapData map;
        if (const Json* f = Required(root, "$", "format", "the format version " +
                                                              std::to_string(MapLoader::FORMAT))) {
            if (!f->is_number_integer() || f->get<long long>() != MapLoader::FORMAT) {
                Fail("$.format", "expected format " + std::to_string(MapLoader::FORMAT) +
                                     " (the version this game reads), got " + Describe(*f));
                return std::nullopt;  // a different version: nothing else can be trusted
            }
        }
        if (const Json* n = Required(root, "$", "name", "the map's name")) {
            if (n->is_string() && !n->get<std::string>().empty()) map.name = n->get<std::string>();
            else Fail("$.name", "expected a non-empty text, got " + Describe(*n));
        }
        OptFloat(root, "$", "owerPerOrb", map.owerPerOrb, 0);
        OptFloat(root, "$", "axPower", map.axPower, 0, false);

        Road road{"the road", {}, false};
        const Json* pieces = Member(root, "roadList");
        const Json* bezier = Member(root, "beizerPathList");
        if (pieces && bezier) {
            Fail("$.beizerPathList", "expected either \"roadList\" or \"beizerPathList\", not both");
        } else if (!pieces && !bezier) {
            Fail("$", "missing road; expected \"roadList\" (road pieces) or \"beizerPathList\" "
                      "(Bézier sub-paths)");
        } else if (pieces) {
            if (ReadPieces(*pieces, "$.roadList", map.roadList)) {
                const std::vector<Vector3> pts = GetPath(map.roadList, 0, 0);
                road.valid = CheckChain(pts, "$.roadList", true, true, [&](size_t k) {
                    return PiecePointPath("$.roadList", map.roadList, k);
                });
                if (road.valid) road.path = RoadPath::CatmullRom(pts, ROAD_PIECE_PATH_RESOLUTION);
            }
        } else {
            map.isBeizerPath = true;
            road.valid = ReadBezierRoad(*bezier, "$.beizerPathList", map);
            if (road.valid)
                road.path = RoadPath::CubicBezier(GetBeizerPath(map.beizerPathList),
                                                  BEIZER_ROAD_PATH_RESOLUTION);
        }

        ReadMarkers(root, road, map);
        if (const Json* items = Member(root, "items")) {
            ReadItemsKeepingIndex(*items, "$.items", road, map.items);
        }
        if (const Json* sides = Member(root, "sideRoads")) ReadSideRoads(*sides, "$.sideRoads", road, map);
        if (const Json* balls = Member(root, "enemyBallList"))
            ReadEnemyBalls(*balls, "$.enemyBallList", road, map.enemyBallList);
        if (!errors.empty()) return std::nullopt;
        return map;
    }

    // Like ReadItems, but checks the three-way order against the file's own indices.
    void ReadItemsKeepingIndex(const Json& v, const std::string& path, const Road& road,
                               std::vector<MapItemData>& out) {
        if (!IsArray(v, path)) return;
        std::vector<MapItemData> all(v.size());
        std::vector<bool> good(v.size(), false);
        for (size_t i = 0; i < v.size(); ++i) good[i] = ReadItem(v[i], Index(path, i), road, all[i]);
        std::vector<MapItemData> placed;
        for (size_t i = 0; i < v.size(); ++i) {
            MapItemData copy = all[i];
            if (!good[i]) copy.distance = -1;  // unplaced items take no part in the order check
            placed.push_back(copy);
        }
        CheckTripaths(placed, path);
        for (size_t i = 0; i < v.size(); ++i)
            if (good[i]) out.push_back(std::move(all[i]));
    }

    void ReadMarkers(const Json& root, const Road& road, MapData& map) {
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
        map.endEndPoint = {map.endStartPoint.position + end.forward * DEFAULT_FIELD_LOOK_AHEAD,
                           facing};
        if (const Json* v = Member(root, "endEndPoint")) {
            if (Point(*v, "$.endEndPoint", map.endEndPoint.position) &&
                glm::length(map.endEndPoint.position - map.endStartPoint.position) < 1e-3f)
                Fail("$.endEndPoint", "expected a point apart from endStartPoint: the block field "
                                      "is laid out from one towards the other");
        }
    }

private:
    std::string file;
};

}  // namespace

MapLoadResult MapLoader::LoadJson(const Json& root, const std::string& fileName) {
    MapReader reader(fileName);
    MapLoadResult result;
    result.map = reader.ReadMap(root);
    result.errors = std::move(reader.errors);
    if (!result.errors.empty()) result.map.reset();
    return result;
}

MapLoadResult MapLoader::LoadText(std::string_view text, const std::string& fileName) {
    MapLoadResult result;
    if (text.size() > MAX_TEXT_BYTES) {
        result.errors.push_back({fileName, "$", "expected a map of at most " +
                                                    std::to_string(MAX_TEXT_BYTES >> 20) +
                                                    " MB, got " + std::to_string(text.size()) +
                                                    " bytes"});
        return result;
    }
    std::string why;
    std::optional<Json> root = eng::ParseJsonCapped(text, MAX_DEPTH, &why);
    if (!root) {
        result.errors.push_back({fileName, "$", "expected valid JSON: " + why});
        return result;
    }
    return LoadJson(*root, fileName);
}

LevelIndexResult MapLoader::LoadIndexText(std::string_view text, const std::string& fileName) {
    LevelIndexResult result;
    auto fail = [&](const std::string& path, const std::string& message) {
        result.errors.push_back({fileName, path, message});
    };
    std::string why;
    std::optional<Json> root = eng::ParseJsonCapped(text, MAX_DEPTH, &why);
    if (!root) {
        fail("$", "expected valid JSON: " + why);
        return result;
    }
    if (!root->is_object()) {
        fail("$", "expected an object, got " + Describe(*root));
        return result;
    }
    for (auto it = root->begin(); it != root->end(); ++it)
        if (it.key() != "format" && it.key() != "levelList")
            fail("$." + it.key(), "unknown key (check its spelling)");
    auto format = root->find("format");
    if (format == root->end() || !format->is_number_integer() ||
        format->get<long long>() != FORMAT)
        fail("$.format", "expected format " + std::to_string(FORMAT));
    auto list = root->find("levelList");
    if (list == root->end() || !list->is_array() || list->empty()) {
        fail("$.levelList", "expected a non-empty array of map file names");
        return result;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& v = (*list)[i];
        const std::string path = Index("$.levelList", i);
        // Names come from a data file: only plain names inside the maps folder are taken, so
        // the list can never point the game at a file elsewhere.
        const std::string name = v.is_string() ? v.get<std::string>() : std::string();
        const bool plain =
            !name.empty() && name.size() <= 128 && name.front() != '.' &&
            name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 &&
            std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
            });
        if (!plain) {
            fail(path, "expected a plain file name ending in .json (letters, digits, _ - .), "
                       "got " + Describe(v));
            continue;
        }
        if (std::find(result.levelList.begin(), result.levelList.end(), name) !=
            result.levelList.end())
            fail(path, "expected each map once, got " + Describe(v) + " again");
        result.levelList.push_back(name);
    }
    if (!result.errors.empty()) result.levelList.clear();
    return result;
}
