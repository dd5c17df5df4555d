/*
 * Feeds map JSON to the loader and checks both outcomes: the MapData that a good map turns into
 * and the errors that a bad one gives. The good cases read placements along the road back as world
 * positions and look at the defaults filled in. Most error cases change SmallMap in one place and
 * look for an error with the right file, JSON path and wording. Load passes parsed JSON in
 * directly, while the last tests go through raw text and a data file. Bad input has to come back
 * as a result that is not Ok.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "platform/core/DataFiles.h"
#include "track/MapLoader.h"

using Json = nlohmann::ordered_json;

namespace {

// A straight road of two pieces, 100 units along +Z, with one item of each shape of record.
Json SmallMap() {
    // The error cases address this map by index, so the order of its lists matters: item 1 is the
    // gate, 2 the jump pad, 3 and 4 the start and end of the three-way stretch. The side road
    // leaves at 30 and rejoins at piece 1, point 0, which is (0, 0, 75) and so ahead of its
    // entrance. Changing a position here can upset cases that rely on such distances.
    return Json::parse(R"({
      "format": 1,
      "name": "Test strip",
      "roadList": [
        {"listPoint": [[0, 0, 0], [0, 0, 25], [0, 0, 50]]},
        {"listPoint": [[0, 0, 75], [0, 0, 100]]}
      ],
      "items": [
        {"type": "Orb_blue", "at": 20, "side": 1.5},
        {"type": "ScoreGate", "at": 40, "leftType": "Plus", "leftScore": 10,
         "rightType": "Divide", "rightScore": 2},
        {"type": "jump", "at": 60, "destHeight": 2},
        {"type": "tripath_start", "at": 70, "truePath": 2},
        {"type": "tripath_end", "at": 80}
      ],
      "sideRoads": [{
        "entrance": {"at": 30, "side": 2},
        "colliderWidth": 1.5,
        "roadList": [{"listPoint": [[4, 0, 35], [4, 0, 55], [2, 0, 65]]}],
        "endRoadItem": 1, "endRoadItemPoint": 0,
        "items": [{"type": "End_Of_Road", "at": 25, "fallHeight": -1}]
      }],
      "enemyBallList": [{
        "at": 50, "side": -1, "initScore": 7,
        "cubeizerPointList": [{"controlPointStart": [0, 0, -1], "controlPointEnd": [0, 0, -2],
                               "endPoint": [0, 0, -3]}]
      }]
    })");
}

// The name is only a label for the errors; no file of that name is read.
MapLoadResult Load(const Json& j) {
    return MapLoader::LoadJson(j, "maps/test.json");
}

void ExpectNear(const eng::Vector3& a, const eng::Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(MapLoaderGood, ResolvesPlacementsAlongTheRoad) {
    const MapLoadResult result = Load(SmallMap());
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const MapData& map = *result.map;
    EXPECT_EQ(map.name, "Test strip");
    EXPECT_FALSE(map.isBeizerPath);
    // The map sets neither power value, so these two are the defaults.
    EXPECT_EQ(map.PowerPerOrb(), 4);
    EXPECT_EQ(map.MaxPower(), 100);
    ASSERT_EQ(map.items.size(), 5u);

    const MapItemData& orb = map.items[0];
    EXPECT_EQ(orb.kind, MapItemKind::Object);
    EXPECT_EQ(orb.mapObjectType, MapObjectType::Orb_blue);
    // Distance 20 on a road heading along +Z gives z = 20, and a positive side goes to the right,
    // here +X. The item also takes the road's heading, which is a zero rotation for +Z.
    ExpectNear(orb.position, {1.5f, 0, 20});
    ExpectNear(orb.rotation, {0, 0, 0});

    const auto* gate = std::get_if<ScoreGateSettings>(&map.items[1].settings);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->leftType, ScoreHandleType::Plus);
    EXPECT_EQ(gate->leftScore, 10);
    EXPECT_EQ(gate->rightType, ScoreHandleType::Divide);

    const auto* jump = std::get_if<JumpPadSettings>(&map.items[2].settings);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->destHeight, 2);
    EXPECT_FLOAT_EQ(jump->jumpForce, 4.2f);  // unset values keep the pad's defaults
    EXPECT_FLOAT_EQ(jump->jumpTime, 1.2f);

    // A map of road pieces keeps its items in the map itself: no stored records.
    EXPECT_TRUE(map.MapObjectDatas().empty());

    // Markers default to the end of the road, the far end of the field straight ahead.
    ExpectNear(map.lastRoadPos.position, {0, 0, 100});
    ExpectNear(map.endStartPoint.position, {0, 0, 100});
    EXPECT_GT(map.endEndPoint.position.z, 100);

    ASSERT_EQ(map.sideRoads.size(), 1u);
    const SideRoadData& side = map.sideRoads[0];
    ExpectNear(side.entrance.position, {2, 0, 30});
    ExpectNear(side.endPoint.position, {2, 0, 65});  // the side road's last point by default
    ASSERT_EQ(side.items.size(), 1u);
    const auto* fall = std::get_if<FallSettings>(&side.items[0].settings);
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->fallHeight, -1);
    EXPECT_FLOAT_EQ(fall->fallTime, 0.8f);

    // The enemy ball's curve is given from the ball, along the road: it rolls back towards
    // the player.
    ASSERT_EQ(map.enemyBallList.size(), 1u);
    const EnemyBallData& ball = map.enemyBallList[0];
    EXPECT_EQ(ball.initScore, 7);
    EXPECT_FLOAT_EQ(ball.runSpeed, 1.6f);
    ExpectNear(ball.node.position, {-1, 0, 50});
    // The ball stands at z = 50, one unit to the left, and the end point [0, 0, -3] counts from
    // there: 50 - 3 = 47.
    ExpectNear(ball.cubeizerPointList[0].endPoint, {-1, 0, 47});
}

TEST(MapLoaderGood, TurnedRoadTurnsSideOffsetsAndCurves) {
    // A road heading along +X: the right of the road is -Z.
    Json j = Json::parse(R"({"format": 1, "name": "East",
      "roadList": [{"listPoint": [[0, 0, 0], [50, 0, 0], [100, 0, 0]]}],
      "items": [{"type": "Dinh", "at": 50, "side": 2, "height": 1},
                {"type": "go_1", "position": [3, 4, 5], "rotation": [0, 45, 0],
                 "localScale": [2, 2, 2]}],
      "enemyBallList": [{"at": 50, "cubeizerPointList": [{"controlPointStart": [1, 0, 0],
        "controlPointEnd": [2, 0, 0], "endPoint": [3, 0, -4]}]}]})");
    const MapLoadResult result = Load(j);
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const MapData& map = *result.map;
    // Distance 50 becomes x = 50, two units to the right become z = -2, and the height is plain y.
    // The quarter turn about y is the road's heading.
    ExpectNear(map.items[0].position, {50, 1, -2});
    ExpectNear(map.items[0].rotation, {0, 90, 0});
    // An explicit position and rotation are taken as written, whatever way the road turns. The
    // distance of -1 tells that the item was not placed with "at".
    ExpectNear(map.items[1].position, {3, 4, 5});
    ExpectNear(map.items[1].rotation, {0, 45, 0});
    ExpectNear(map.items[1].localScale, {2, 2, 2});
    EXPECT_EQ(map.items[1].distance, -1);
    // Local (right 3, back 4) from (50, 0, 0) facing +X: right is -Z, back is -X.
    ExpectNear(map.enemyBallList[0].cubeizerPointList[0].endPoint, {46, 0, -3});
}

TEST(MapLoaderGood, BezierRoadStoresItsTemplateItemsAsRecords) {
    Json j = Json::parse(R"({"format": 1, "name": "Curve",
      "beizerPathList": [
        {"subPath": [{"controlPointStart": [0, 0, 10], "controlPointEnd": [0, 0, 20],
                      "endPoint": [0, 0, 30]}]},
        {"subPath": [{"controlPointStart": [0, 0, 40], "controlPointEnd": [0, 0, 50],
                      "endPoint": [0, 0, 60]}]}],
      "items": [{"type": "speed", "at": 45, "duration": 2},
                {"type": "ScoreGate", "at": 10, "leftType": "Minus", "leftScore": 1,
                 "rightType": "Multiple", "rightScore": 3},
                {"type": "Orb_Red", "at": 50, "localScale": [1, 2, 1]}]})");
    const MapLoadResult result = Load(j);
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const MapData& map = *result.map;
    EXPECT_TRUE(map.isBeizerPath);
    // The road starts at the rig; each segment gives its end point, then its two controls.
    ASSERT_EQ(map.beizerPathList.size(), 2u);
    // Four points: the start and the three of one segment. The second piece does not repeat its
    // start, which is the end of the piece before, so its first point is already the end at z =
    // 60.
    ASSERT_EQ(map.beizerPathList[0].subPath.size(), 4u);
    ExpectNear(map.beizerPathList[0].subPath[0], {0, 0, 0});
    ExpectNear(map.beizerPathList[0].subPath[1], {0, 0, 30});
    ExpectNear(map.beizerPathList[0].subPath[2], {0, 0, 10});
    ExpectNear(map.beizerPathList[1].subPath[0], {0, 0, 60});
    // The gate is built into the map; the two template items become records, in file order.
    const auto records = map.MapObjectDatas();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mapObjectType, MapObjectType::speed);
    ASSERT_TRUE(std::holds_alternative<SpeedUpZoneSettings>(records[0].settings));
    EXPECT_FLOAT_EQ(std::get<SpeedUpZoneSettings>(records[0].settings).duration, 2.0f);
    // The second segment runs from 30 to 60, so distance 45 is its middle. The tolerance is wider
    // than usual because the distance is measured along a curve.
    ExpectNear(records[0].position, {0, 0, 45}, 0.01f);
    EXPECT_EQ(records[1].mapObjectType, MapObjectType::Orb_Red);
    ExpectNear(records[1].localScale, {1, 2, 1});
}

// Each case breaks the small map in one way; the error must name the file, the JSON path of
// the value and say what was expected there.
TEST(MapLoaderErrors, NameTheFilePathAndWhatWasExpected) {
    // breakIt edits a fresh small map, path must match the reported path exactly, and expected
    // only has to occur somewhere in the message.
    struct Case {
        const char* name;
        std::function<void(Json&)> breakIt;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"newer format", [](Json& j) { j["format"] = 2; }, "$.format", "expected format 1"},
        {"no name", [](Json& j) { j.erase("name"); }, "$.name", "missing"},
        {"both roads", [](Json& j) { j["beizerPathList"] = Json::array(); }, "$.beizerPathList",
         "not both"},
        {"no road",
         [](Json& j) {
             // Side roads, items and enemy balls are placed by distance along the road, so they go
             // too. What is left has a name and a format, and the missing road is reported at the
             // root.
             j.erase("roadList");
             j.erase("sideRoads");
             j.erase("items");
             j.erase("enemyBallList");
         },
         "$", "missing road"},
        {"road off the start",
         [](Json& j) {
             j["roadList"][0]["listPoint"][0] = {1, 0, 0};
         },
         "$.roadList[0].listPoint[0]", "start at [0, 0, 0]"},
        {"repeated joint point",
         [](Json& j) {
             // (0, 0, 50) is also the last point of piece 0. The rule that neighbouring points lie
             // apart therefore holds across the joint of two pieces as well as inside one.
             j["roadList"][1]["listPoint"][0] = {0, 0, 50};
         },
         "$.roadList[1].listPoint[0]", "apart from the one before"},
        {"uneven spacing doubles back",
         [](Json& j) {
             // The points now lie at z 0, 1 and 50. They still rise, so comparing their order
             // alone would accept them; it is the road laid through such uneven gaps, 1 against
             // 49, that turns back on itself.
             j["roadList"][0]["listPoint"][1] = {0, 0, 1};
         },
         "$.roadList[0].listPoint[1]", "keep going forward"},
        {"short point",
         [](Json& j) {
             j["roadList"][1]["listPoint"][1] = {0, 0};
         },
         "$.roadList[1].listPoint[1]", "three numbers"},
        {"text coordinate", [](Json& j) { j["roadList"][0]["listPoint"][1][2] = "25"; },
         "$.roadList[0].listPoint[1][2]", "expected a number"},
        {"empty piece", [](Json& j) { j["roadList"][1]["listPoint"] = Json::array(); },
         "$.roadList[1].listPoint", "at least one point"},
        {"unknown item", [](Json& j) { j["items"][0]["type"] = "Orb_Purple"; }, "$.items[0].type",
         "MapObjectType name"},
        {"misspelt key", [](Json& j) { j["items"][2]["jumpforce"] = 5; }, "$.items[2].jumpforce",
         "unknown key"},
        {"setting of another kind", [](Json& j) { j["items"][0]["duration"] = 5; },
         "$.items[0].duration", "unknown key"},
        {"past the end", [](Json& j) { j["items"][0]["at"] = 150; }, "$.items[0].at",
         "from 0 to 100.00"},
        {"no placement", [](Json& j) { j["items"][0].erase("at"); }, "$.items[0]",
         "expected \"at\""},
        {"two placements",
         [](Json& j) {
             // The item keeps its "at" of 20, so it now has two placements, and the error points
             // to the added position.
             j["items"][0]["position"] = {0, 0, 1};
         },
         "$.items[0].position", "not both"},
        {"side with a position",
         [](Json& j) {
             // The side of 1.5 stays behind from the small map. Without "at" there is no point on
             // the road to measure it from.
             j["items"][0].erase("at");
             j["items"][0]["position"] = {0, 0, 1};
         },
         "$.items[0].side", "only allowed with \"at\""},
        {"bad operation", [](Json& j) { j["items"][1]["leftType"] = "Times"; },
         "$.items[1].leftType", "Plus, Minus, Multiple or Divide"},
        {"divide by zero", [](Json& j) { j["items"][1]["rightScore"] = 0; },
         "$.items[1].rightScore", "from 1 to"},
        {"fractional operand", [](Json& j) { j["items"][1]["leftScore"] = 2.5; },
         "$.items[1].leftScore", "an integer"},
        {"missing operand", [](Json& j) { j["items"][1].erase("rightScore"); },
         "$.items[1].rightScore", "missing"},
        {"zero jump time", [](Json& j) { j["items"][2]["jumpTime"] = 0; }, "$.items[2].jumpTime",
         "greater than 0"},
        {"no true half", [](Json& j) { j["items"][3].erase("truePath"); }, "$.items[3].truePath",
         "1 (the left half) or 2"},
        {"third half", [](Json& j) { j["items"][3]["truePath"] = 3; }, "$.items[3].truePath",
         "from 1 to 2"},
        {"three-way never ends", [](Json& j) { j["items"].erase(4); }, "$.items[3]",
         "tripath_end further along"},
        {"end before start", [](Json& j) { j["items"][4]["at"] = 65; }, "$.items[4]",
         "tripath_start before"},
        {"zero max power", [](Json& j) { j["axPower"] = 0; }, "$.axPower", "greater than 0"},
        {"negative power per orb", [](Json& j) { j["owerPerOrb"] = -1; }, "$.owerPerOrb",
         "at least 0"},
        {"rejoin behind the entrance",
         [](Json& j) {
             // Piece 0, point 1 is (0, 0, 25), while the entrance is at 30, so the side road would
             // lead the ball backwards. Both indexes are in range, which leaves the direction as
             // the thing refused.
             j["sideRoads"][0]["endRoadItem"] = 0;
             j["sideRoads"][0]["endRoadItemPoint"] = 1;
         },
         "$.sideRoads[0].endRoadItemPoint", "ahead of the entrance"},
        {"rejoin piece out of range", [](Json& j) { j["sideRoads"][0]["endRoadItem"] = 2; },
         "$.sideRoads[0].endRoadItem", "from 0 to 1"},
        {"rejoin point out of range", [](Json& j) { j["sideRoads"][0]["endRoadItemPoint"] = 2; },
         "$.sideRoads[0].endRoadItemPoint", "from 0 to 1"},
        {"no entrance width", [](Json& j) { j["sideRoads"][0].erase("colliderWidth"); },
         "$.sideRoads[0].colliderWidth", "missing"},
        {"side item past its branch", [](Json& j) { j["sideRoads"][0]["items"][0]["at"] = 80; },
         "$.sideRoads[0].items[0].at", "the side road's length"},
        {"side road on a Bezier map",
         [](Json& j) {
             // The side road stays and the road under it becomes a Bézier one. Items and enemy
             // balls are cleared because their distances of 20 and more would not fit on a road 3
             // units long.
             j.erase("roadList");
             j["items"] = Json::array();
             j.erase("enemyBallList");
             j["beizerPathList"] = Json::parse(R"([{"subPath": [{"controlPointStart": [0, 0, 1],
                 "controlPointEnd": [0, 0, 2], "endPoint": [0, 0, 3]}]}])");
         },
         "$.sideRoads", "no side roads"},
        {"still enemy ball", [](Json& j) { j["enemyBallList"][0]["runSpeed"] = 0; },
         "$.enemyBallList[0].runSpeed", "greater than 0"},
        {"enemy without a curve",
         [](Json& j) { j["enemyBallList"][0]["cubeizerPointList"] = Json::array(); },
         "$.enemyBallList[0].cubeizerPointList", "at least one segment"},
        {"curve point missing",
         [](Json& j) { j["enemyBallList"][0]["cubeizerPointList"][0].erase("endPoint"); },
         "$.enemyBallList[0].cubeizerPointList[0].endPoint", "missing"},
        {"block field without a direction",
         [](Json& j) {
             // The field's direction runs from the first marker to the second. With both at the
             // same place there is none to take.
             j["endStartPoint"] = {0, 0, 110};
             j["endEndPoint"] = {0, 0, 110};
         },
         "$.endEndPoint", "apart from endStartPoint"},
        {"top-level typo", [](Json& j) { j["enemyBalls"] = Json::array(); }, "$.enemyBalls",
         "unknown key"},
        {"items not a list", [](Json& j) { j["items"] = Json::object(); }, "$.items",
         "expected an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new copy, so one break cannot carry over into the next.
        Json j = SmallMap();
        c.breakIt(j);
        const MapLoadResult result = Load(j);
        EXPECT_FALSE(result.Ok());
        bool found = false;
        // One break may lead to several errors, so the wanted one can stand anywhere in the list,
        // but path and wording must match in the same error. The file name is checked on every
        // one.
        for (const auto& e : result.errors) {
            EXPECT_EQ(e.file, "maps/test.json");
            if (e.path == c.path && e.message.find(c.expected) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << "wanted " << c.path << ": ..." << c.expected << "...\ngot:\n"
                           << result.ErrorText();
    }
}

TEST(MapLoaderErrors, ReportsEveryFaultNotJustTheFirst) {
    // Three breaks in separate places: an unknown type, a jump time below zero and a negative
    // score. Exactly three errors must come back, which shows that loading goes on after the first
    // one and that no break is reported twice.
    Json j = SmallMap();
    j["items"][0]["type"] = "Orb_Purple";
    j["items"][2]["jumpTime"] = -1;
    j["enemyBallList"][0]["initScore"] = -3;
    const MapLoadResult result = Load(j);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.errors.size(), 3u) << result.ErrorText();
    // rfind with position 0 can only match at the very start, so this checks the layout of the
    // text: file, JSON path, then the message. It also fixes the order, with the item type first.
    EXPECT_EQ(result.errors[0].ToString().rfind("maps/test.json: $.items[0].type: expected", 0),
              0u);
}

TEST(MapLoaderErrors, BadTextNeverThrows) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The 100000 brackets are properly paired, so the text is well formed and it is the depth that
    // must be refused. The number 1e300 is valid JSON and fits a double, but it is far beyond the
    // largest float, about 3.4e38, and so could not become a finite coordinate.
    const Case cases[] = {
        {"empty", "", "expected valid JSON"},
        {"truncated", R"({"format": 1, "name": "x", "roadList": [)", "expected valid JSON"},
        {"not an object", "[1, 2, 3]", "expected an object"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "nesting depth"},
        {"huge number", R"({"format": 1, "name": "x", "roadList": [{"listPoint": [[0, 0, 0],
            [0, 0, 1e300]]}]})",
         "finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the macro so that the result assigned inside EXPECT_NO_THROW can still
        // be examined below.
        MapLoadResult result;
        EXPECT_NO_THROW(result = MapLoader::LoadText(c.text, "bad.json"));
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.ErrorText().find(c.expected), std::string::npos) << result.ErrorText();
        EXPECT_EQ(result.errors[0].file, "bad.json");
    }
}

TEST(MapLoaderErrors, MissingDataFileIsAnErrorNamingIt) {
    // Data file names are resolved against this root, which is set before loading. The error keeps
    // the name as it was passed in, and its path is the root "$" because there is no JSON value to
    // point to.
    eng::DataFiles::SetRoot(SUMBALL_TEST_DATA_DIR);
    const MapLoadResult result = MapLoader::LoadDataFile("maps/no_such_map.json");
    ASSERT_FALSE(result.Ok());
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].file, "maps/no_such_map.json");
    EXPECT_EQ(result.errors[0].path, "$");
}
