/*
 * Reads what stands along a road, namely items, enemy balls and side roads, and gives each a world
 * position and facing. ReadPlacement does this for all of them, filling a Frame either from a
 * fixed position or from a distance along the given Road. An entry that fails is left out of its
 * list, while its message in the shared errors makes ReadMap refuse the whole map. Side roads need
 * the main road's pieces to be in the map already, and they measure their own items along their
 * own path.
 */
#include "track/MapReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "track/MapObjectRole.h"

namespace map_reader {

// A fixed position leaves out.distance at its default of -1, and later checks take a negative
// distance to mean that the place along the road is unknown. With "at", the distance, side and
// facing are filled in only when everything holds.
bool MapReader::ReadPlacement(const Json& obj, const std::string& path, const Road& road,
                              Frame& out) {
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
        // These messages do not change the result, so the caller may still keep the entry; the map
        // is refused through errors.
        for (std::string_view k : {"side", "height", "turn"})
            if (Member(obj, k))
                Fail(Key(path, k), "only allowed with \"at\"; a \"position\" is final");
        bool ok = Point(*position, Key(path, "position"), out.position);
        if (const Json* r = Member(obj, "rotation"))
            ok = Point(*r, Key(path, "rotation"), out.rotation) && ok;
        // Without a "rotation" the angles are zero. The axes are needed even for a fixed position,
        // because an enemy ball's curve is given relative to them.
        const eng::Quaternion q = eng::EulerToQuaternion(out.rotation);
        out.forward = q * eng::Vec3::forward;
        out.right = q * eng::Vec3::right;
        out.up = q * eng::Vec3::up;
        return ok;
    }
    if (Member(obj, "rotation"))
        Fail(Key(path, "rotation"), "only allowed with \"position\"; use \"turn\" with \"at\"");
    float distance = 0, side = 0, height = 0, turn = 0;
    // A bad "at" does not end the reading yet, so mistakes in side, height and turn are reported
    // in the same run.
    bool ok = PlainFloat(*at, distance) || Float(*at, Key(path, "at"), distance);
    OptAnyFloat(obj, path, "side", side);
    OptAnyFloat(obj, path, "height", height);
    OptAnyFloat(obj, path, "turn", turn);
    // An invalid road adds no message here: its own problem is already recorded, and repeating it
    // for each item would bury the cause.
    if (!ok || !road.valid) return false;
    const float length = road.path.Length();
    // The small margin lets an author write the road's full length in spite of rounding. On a road
    // of length 100, 100.0005 passes and 100.01 does not.
    if (distance < 0 || distance > length + 1e-3f) {
        Fail(Key(path, "at"), "expected a distance from 0 to " + FormatFloat(length) + " (" +
                                  road.what + "'s length), got " + Describe(*at));
        return false;
    }
    const RoadPath::Pose pose = road.path.AtDistance(distance);
    // The order of the cross product matters: forward (0, 0, 1) with right (1, 0, 0) gives (0, 1,
    // 0), and swapping them would point down.
    const Vector3 up = glm::normalize(glm::cross(pose.forward, pose.right));
    const float a = turn * eng::kDeg2Rad;
    // A positive turn swings towards the road's right, so 90 degrees makes the item face exactly
    // along pose.right.
    out.forward = glm::normalize(pose.forward * std::cos(a) + pose.right * std::sin(a));
    out.right = RightOf(out.forward);
    out.up = glm::normalize(glm::cross(out.forward, out.right));
    // Side and height follow the road's own axes, not the turned ones, so turning an item does not
    // move it. At road point (0, 0, 10) facing +z, side 2 and height 1 give (2, 1, 10) whatever
    // the turn.
    out.position = pose.position + pose.right * side + up * height;
    out.rotation = EulerFacing(out.forward);
    out.distance = distance;
    out.side = side;
    return true;
}

// The kind decides which keys are allowed and which settings are read; scale and placement are
// common to all kinds. When this returns false the item may be partly filled and must not be used.
bool MapReader::ReadItem(const Json& v, const std::string& path, const Road& road,
                         MapItemData& item) {
    if (!IsObject(v, path)) return false;
    const Json* type = Required(v, path, "type", "the item's kind");
    if (!type) return false;
    constexpr const char* kinds =
        "a MapObjectType name (such as Orb_blue or jump), ScoreGate, "
        "EnemyGate or TrialCharacter";
    if (!type->is_string()) {
        Fail(Key(path, "type"), std::string("expected ") + kinds + ", got " + Describe(*type));
        return false;
    }
    const std::string name = type->get<std::string>();
    // The MapObjectType names are tried first, and only a name not found among them is compared
    // with the three special kinds.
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
        Fail(Key(path, "type"), std::string("expected ") + kinds + ", got " + Describe(*type));
        return false;
    }
    // The array behind this list lives as long as the variable does, which covers the call to
    // ReadObjectSettings that takes it by reference.
    const Keys common{"type", "comment", "localScale"};
    bool ok = true;
    if (item.kind == MapItemKind::ScoreGate) {
        CheckKeys(v, path,
                  {common, PLACEMENT_KEYS, {"leftType", "leftScore", "rightType", "rightScore"}});
        // The reader stands to the left of && so that it runs, and reports its problems, even when
        // ok is already false. The same order is kept in the other checks of this kind.
        ok = ReadGate(v, path, item) && ok;
    } else if (item.kind == MapItemKind::TrialCharacter) {
        CheckKeys(v, path, {common, PLACEMENT_KEYS, {"characterId", "sideOffet", "isFixed"}});
        TrialCharacterSettings s;
        if (const Json* c = Member(v, "characterId"))
            ok = Enum(*c, Key(path, "characterId"), s.characterId,
                      "an ItemId name such as A "
                      "or witch") &&
                 ok;
        // A bad number here leaves ok as it is and shows up only in errors.
        OptAnyFloat(v, path, "sideOffet", s.sideOffet);
        if (const Json* f = Member(v, "isFixed"))
            ok = Bool(*f, Key(path, "isFixed"), s.isFixed) && ok;
        item.settings = s;
    } else if (item.kind == MapItemKind::EnemyGate) {
        CheckKeys(v, path, {common, PLACEMENT_KEYS});
    } else {
        ok = ReadObjectSettings(v, path, item, common) && ok;
    }
    if (const Json* s = Member(v, "localScale"))
        ok = Point(*s, Key(path, "localScale"), item.localScale) && ok;
    Frame frame;
    // Placement comes last and fails the item by itself; by then the problems in the settings have
    // been recorded.
    if (!ReadPlacement(v, path, road, frame)) return false;
    item.position = frame.position;
    item.rotation = frame.rotation;
    item.distance = frame.distance;
    item.side = frame.side;
    return ok;
}

// One loop handles both halves through pointers into s, so left and right follow the same rules. A
// missing or bad member on one half does not keep the other from being checked.
bool MapReader::ReadGate(const Json& v, const std::string& path, MapItemData& item) {
    ScoreGateSettings s;
    bool ok = true;
    const std::string types = "one of " + MemberList<ScoreHandleType>();
    for (auto [typeKey, scoreKey, type, score] :
         {std::tuple<const char*, const char*, ScoreHandleType*, int*>{"leftType", "leftScore",
                                                                       &s.leftType, &s.leftScore},
          {"rightType", "rightScore", &s.rightType, &s.rightScore}}) {
        const Json* t = Required(v, path, typeKey, types);
        const Json* n = Required(v, path, scoreKey, "the operand, a whole number");
        // The type must be read before the score, because it sets the score's lower bound. Divide
        // with 0 is refused and with 1 accepted; for other types, or a type that could not be
        // read, 0 is accepted.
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

// Each role checks its own key list, so a setting given to the wrong role, such as jumpForce on a
// SpeedZone, is reported as unknown. Only TripathStart can make this return false; for the other
// roles a bad number is seen in errors alone.
bool MapReader::ReadObjectSettings(const Json& v, const std::string& path, MapItemData& item,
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
            // The height has no lower bound, so a pad may lead downwards. The force may be 0, but
            // the time must be greater than 0.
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
            const Json* t =
                Required(v, path, "truePath", "1 (the left half) or 2 (the right half)");
            if (t)
                ok = Int(*t, Key(path, "truePath"), s.truePath, 1, 2) && ok;
            else
                ok = false;
            item.settings = s;
            break;
        }
        // Roles without settings of their own accept the common and placement keys and leave
        // item.settings as it was.
        default:
            CheckKeys(v, path, {common, PLACEMENT_KEYS});
            break;
    }
    return ok;
}

// Refused items leave no gap, so a position in out need not match the index in the JSON. A caller
// that has to name items by index afterwards uses ReadItemsKeepingIndex.
void MapReader::ReadItems(const Json& v, const std::string& path, const Road& road,
                          std::vector<MapItemData>& out) {
    if (!IsArray(v, path)) return;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        MapItemData item;
        if (ReadItem(v[i], Index(path, i), road, item)) out.push_back(std::move(item));
    }
}

// Walks the items in road order with one open flag. Messages are built from positions in items, so
// the list must have the same length and order as the JSON array.
void MapReader::CheckTripaths(const std::vector<MapItemData>& items, const std::string& path) {
    std::vector<size_t> order;
    // The kind is tested because only Object items have their mapObjectType set by the reader. A
    // negative distance marks an item that has no known place along the road.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == MapItemKind::Object && items[i].distance >= 0) order.push_back(i);
    // Items at the same distance keep their order in the JSON, so an end listed before a start at
    // distance 50 closes one stretch and then the next opens.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].distance < items[b].distance; });
    bool open = false;
    size_t openedAt = 0;
    for (size_t i : order) {
        const MapObjectRole role = RoleOf(items[i].mapObjectType);
        if (role == MapObjectRole::TripathStart) {
            // With starts at 10 and 40 and an end at 60, the first start is reported, with 40.00
            // as the place of the next. The second start then takes over as the open one and the
            // end at 60 closes it, so one mistake gives one message.
            if (open)
                Fail(Index(path, openedAt),
                     "expected a tripath_end before the next "
                     "tripath_start at " +
                         FormatFloat(items[i].distance));
            open = true;
            openedAt = i;
        } else if (role == MapObjectRole::TripathEnd) {
            if (!open) Fail(Index(path, i), "expected a tripath_start before this tripath_end");
            open = false;
        } else if (role == MapObjectRole::TripathSwitch && !open) {
            Fail(Index(path, i),
                 "expected this tripath_switch between a tripath_start and "
                 "its tripath_end");
        }
    }
    // Names the start that was left open, since there is no end to point at.
    if (open) Fail(Index(path, openedAt), "expected a tripath_end further along the road");
}

// A ball is added only if its numbers, its placement and its whole curve were read; otherwise it
// is left out and the loop goes on to the next.
void MapReader::ReadEnemyBalls(const Json& v, const std::string& path, const Road& road,
                               std::vector<EnemyBallData>& out) {
    if (!IsArray(v, path)) return;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string p = Index(path, i);
        if (!IsObject(v[i], p)) continue;
        CheckKeys(v[i], p,
                  {PLACEMENT_KEYS, {"initScore", "runSpeed", "cubeizerPointList", "comment"}});
        EnemyBallData ball;
        bool ok = true;
        if (const Json* s = Member(v[i], "initScore"))
            ok = Int(*s, Key(p, "initScore"), ball.initScore, 0, std::numeric_limits<int>::max()) &&
                 ok;
        // OptFloat returns nothing, so a longer errors list is the sign that the speed was
        // refused.
        const size_t before = errors.size();
        OptFloat(v[i], p, "runSpeed", ball.runSpeed, 0, false);
        ok = ok && errors.size() == before;
        Frame frame;
        // The placement is read before the curve because the curve's points are offsets in the
        // ball's frame. For a ball at (0, 0, 20) facing +z, an endPoint of [1, 0, 5] becomes (1,
        // 0, 25).
        const bool placed = ReadPlacement(v[i], p, road, frame);
        const Json* curve =
            Required(v[i], p, "cubeizerPointList", "the ball's curve, a list of Bézier segments");
        if (curve && IsArray(*curve, Key(p, "cubeizerPointList"))) {
            if (curve->empty()) {
                Fail(Key(p, "cubeizerPointList"), "expected at least one segment");
                ok = false;
            }
            for (size_t k = 0; k < curve->size(); ++k) {
                CubeizerPointData seg;
                // Without a placement there is no frame to convert with, but the segments are
                // still read so that their mistakes are reported.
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

// Every part of a side road is checked before deciding whether to keep it. The main road must have
// been read first, for the entrance's distance and for the piece it rejoins.
void MapReader::ReadSideRoads(const Json& v, const std::string& path, const Road& mainRoad,
                              MapData& map) {
    if (!IsArray(v, path)) return;
    // An empty list is accepted on a Bézier map, as it asks for nothing.
    if (map.isBeizerPath && !v.empty()) {
        Fail(path,
             "expected no side roads: a side road rejoins a road piece, and this "
             "map's road is a Bézier path");
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string p = Index(path, i);
        if (!IsObject(v[i], p)) continue;
        CheckKeys(v[i], p,
                  {{"entrance", "colliderWidth", "roadList", "endRoadItem", "endRoadItemPoint",
                    "endPoint", "items", "comment"}});
        SideRoadData side;
        bool ok = true;
        const Json* entrance =
            Required(v[i], p, "entrance", "the entrance's placement on the main road");
        Frame entranceFrame;
        // An entrance with a fixed "position" is allowed; its distance stays at -1, and ReadRejoin
        // then leaves out the comparison along the road.
        if (entrance && IsObject(*entrance, Key(p, "entrance"))) {
            CheckKeys(*entrance, Key(p, "entrance"), {PLACEMENT_KEYS, {"comment"}});
            ok = ReadPlacement(*entrance, Key(p, "entrance"), mainRoad, entranceFrame) && ok;
            side.entrance = {entranceFrame.position, entranceFrame.rotation};
        } else {
            ok = false;
        }
        // Required only reports a missing width. The value itself is read by OptFloat from the
        // parent object, which adds the lower bound.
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
            // The start is not held to the origin as the main road's is, and the points are used
            // as written, not as offsets from the entrance.
            const std::vector<Vector3> pts = GetPath(side.roadList, 0, 0);
            branch.valid = CheckChain(pts, Key(p, "roadList"), false, true, [&](size_t k) {
                return PiecePointPath(Key(p, "roadList"), side.roadList, k);
            });
            if (branch.valid) branch.path = RoadPath::CatmullRom(pts, ROAD_PIECE_PATH_RESOLUTION);
        }
        ok = ok && branch.valid;
        // Called even when the branch is invalid, so a wrong rejoin is reported in the same run.
        ok = ReadRejoin(v[i], p, mainRoad, map, entranceFrame, side) && ok;
        if (const Json* e = Member(v[i], "endPoint")) {
            ok = Point(*e, Key(p, "endPoint"), side.endPoint.position) && ok;
        } else if (branch.valid) {
            // Both back() calls have something to return: a valid branch means that ReadPieces
            // found at least one piece and at least one point in each.
            side.endPoint.position = side.roadList.back().listPoint.back();
        }
        // The facing comes from the end of the branch even when "endPoint" moves the position
        // elsewhere.
        if (branch.valid)
            side.endPoint.rotation =
                EulerFacing(branch.path.AtDistance(branch.path.Length()).forward);
        if (const Json* items = Member(v[i], "items")) {
            const size_t before = errors.size();
            // Distances are measured along the branch, so "at" 0 is the side road's own start, not
            // the entrance's distance on the main road.
            ReadItems(*items, Key(p, "items"), branch, side.items);
            ok = ok && errors.size() == before;
        }
        if (ok) map.sideRoads.push_back(std::move(side));
    }
}

// Checks the piece index, then the point index within that piece, then that the point lies further
// along than the entrance. The order matters, because each step uses the number before it.
bool MapReader::ReadRejoin(const Json& v, const std::string& p, const Road& mainRoad,
                           const MapData& map, const Frame& entrance, SideRoadData& side) {
    const Json* item = Required(v, p, "endRoadItem", "the main road piece it rejoins");
    const Json* point = Required(v, p, "endRoadItemPoint",
                                 "the point of that piece where "
                                 "driving goes on");
    if (!item || !point) return false;
    const int pieces = static_cast<int>(map.roadList.size());
    // No pieces means that the main road has already been reported, so no message is added.
    if (pieces == 0) return false;
    if (!Int(*item, Key(p, "endRoadItem"), side.endRoadItem, 0, pieces - 1)) return false;
    const int points = static_cast<int>(map.roadList[side.endRoadItem].listPoint.size());
    // A piece whose list is empty gives a range from 0 to -1, which refuses every index.
    if (!Int(*point, Key(p, "endRoadItemPoint"), side.endRoadItemPoint, 0, points - 1))
        return false;
    // With no valid road or no distance for the entrance there is nothing to compare, so the
    // indices alone decide.
    if (!mainRoad.valid || entrance.distance < 0) return true;
    // The rejoin must lie ahead of the entrance, or the ball would be sent back.
    size_t flat = side.endRoadItemPoint;
    // Turns piece and point into one index over the whole road. With pieces of 4 and 3 points,
    // point 2 of piece 1 is road point 6, and its sample is 6 times the resolution.
    for (int r = 0; r < side.endRoadItem; ++r) flat += map.roadList[r].listPoint.size();
    const float rejoinAt = mainRoad.path.DistanceAtSample(flat * ROAD_PIECE_PATH_RESOLUTION);
    // A rejoin at exactly the entrance's distance is refused too, as it would not move the ball
    // on.
    if (rejoinAt <= entrance.distance) {
        Fail(Key(p, "endRoadItemPoint"),
             "expected a rejoin point ahead of the entrance (the entrance is at " +
                 FormatFloat(entrance.distance) + ", this point at " + FormatFloat(rejoinAt) + ")");
        return false;
    }
    return true;
}

// Works on lists as long as the JSON array, so the order check can name items by their own index,
// and removes the refused ones only at the end.
void MapReader::ReadItemsKeepingIndex(const Json& v, const std::string& path, const Road& road,
                                      std::vector<MapItemData>& out) {
    if (!IsArray(v, path)) return;
    std::vector<MapItemData> all(v.size());
    std::vector<bool> good(v.size(), false);
    for (size_t i = 0; i < v.size(); ++i) good[i] = ReadItem(v[i], Index(path, i), road, all[i]);
    std::vector<MapItemData> placed;
    for (size_t i = 0; i < v.size(); ++i) {
        // A copy is changed because the originals in all are moved to out afterwards. The distance
        // has to be reset because an item can be refused for its settings after its placement was
        // filled in.
        MapItemData copy = all[i];
        if (!good[i]) copy.distance = -1;  // unplaced items take no part in the order check
        placed.push_back(copy);
    }
    CheckTripaths(placed, path);
    // Runs after CheckTripaths and moves the good items out in the order of the JSON, not in road
    // order.
    for (size_t i = 0; i < v.size(); ++i)
        if (good[i]) out.push_back(std::move(all[i]));
}

}  // namespace map_reader
