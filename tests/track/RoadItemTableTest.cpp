// Every kind of the item list against the role it is given: built whole from a map, and as a
// copy of the item template list that takes the map's settings afterwards (what a Bézier map
// does), it must carry the trigger volumes, tags and behaviour of its role with the map's own
// settings on that behaviour.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/EnumString.h"
#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/EnemyBalls.h"
#include "track/Bumper.h"
#include "track/DamageObstacle.h"
#include "track/EndSubRoad.h"
#include "track/Glass.h"
#include "track/JumpPad.h"
#include "track/MapLoader.h"
#include "track/MapObject.h"
#include "track/MapObjectRole.h"
#include "track/MovingTurd.h"
#include "track/RoadItemTemplates.h"
#include "track/SpeedUpZone.h"
#include "track/TripathStart.h"

using Json = nlohmann::ordered_json;

namespace {

// What the ball meets on one built item.
struct Met {
    std::string behaviour;             // the behaviour's class, empty when the role has none
    std::vector<float> settings;       // its settings, in the order the map names them
    bool wired = true;                 // the behaviour holds the parts of the item it acts on
    std::vector<std::string> volumes;  // the tag of each object carrying a trigger volume
};

std::string Describe(const Met& m) {
    std::string out = "behaviour '" + m.behaviour + "' settings";
    for (float s : m.settings) out += " " + std::to_string(s);
    out += m.wired ? " wired, volumes" : " NOT wired, volumes";
    for (const std::string& v : m.volumes) out += " '" + v + "'";
    return out;
}

Met Read(eng::GameObject& root) {
    Met m;
    if (auto* moving = root.GetComponent<MovingTurd>()) {
        m = {"MovingTurd",
             {moving->offset},
             moving->obstacle.Get() == &root && moving->anim != nullptr,
             {}};
    } else if (auto* obstacle = root.GetComponent<DamageObstacle>()) {
        m = {"DamageObstacle", {}, obstacle->obstacle.Get() == &root, {}};
    } else if (auto* bumper = root.GetComponent<Bumper>()) {
        m = {"Bumper", {}, bumper->bumper.Get() == &root, {}};
    } else if (auto* end = root.GetComponent<EndSubRoad>()) {
        m = {"EndSubRoad", {end->fallTime, end->fallHeight}, true, {}};
    } else if (auto* pad = root.GetComponent<JumpPad>()) {
        m = {"JumpPad", {pad->destHeight, pad->jumpForce, pad->jumpTime}, pad->text != nullptr, {}};
    } else if (auto* glass = root.GetComponent<Glass>()) {
        m = {"Glass", {}, glass->glassRenderere != nullptr, {}};
    } else if (auto* zone = root.GetComponent<SpeedUpZone>()) {
        m = {"SpeedUpZone", {zone->duration}, true, {}};
    } else if (auto* start = root.GetComponent<TripathStart>()) {
        m = {"TripathStart", {static_cast<float>(start->truePath)}, true, {}};
    }
    for (eng::Collider* volume : root.GetComponentsInChildren<eng::Collider>(true))
        m.volumes.push_back(volume->gameObject()->GetTag());
    return m;
}

// What each role must give, with settings unlike the defaults so that a path that drops them
// shows.
struct RoleCase {
    MapObjectRole role;
    Json keys;  // the item's settings as a map writes them
    Met expected;
};

const std::vector<RoleCase>& Cases() {
    static const std::vector<RoleCase> cases = {
        {MapObjectRole::Obstacle, Json::object(), {"DamageObstacle", {}, true, {"Untagged"}}},
        {MapObjectRole::MovingObstacle,
         {{"offset", 0.37}},
         {"MovingTurd", {0.37f}, true, {"Untagged"}}},
        {MapObjectRole::Bumper, Json::object(), {"Bumper", {}, true, {"Untagged"}}},
        {MapObjectRole::Fall,
         {{"fallTime", 1.25}, {"fallHeight", -2.0}},
         {"EndSubRoad", {1.25f, -2.0f}, true, {"Untagged"}}},
        {MapObjectRole::JumpPad,
         {{"destHeight", 2.5}, {"jumpForce", 5.5}, {"jumpTime", 0.9}},
         {"JumpPad", {2.5f, 5.5f, 0.9f}, true, {"Untagged"}}},
        {MapObjectRole::Glass, Json::object(), {"Glass", {}, true, {"Untagged"}}},
        {MapObjectRole::SpeedZone,
         {{"duration", 4.75}},
         {"SpeedUpZone", {4.75f}, true, {"Untagged"}}},
        {MapObjectRole::TripathStart,
         {{"truePath", 2}},
         {"TripathStart", {2.0f}, true, {Tags::TAG_TRIPATH_START}}},
        {MapObjectRole::TripathEnd, Json::object(), {"", {}, true, {Tags::TAG_TRIPATH_END}}},
        {MapObjectRole::TripathSwitch, Json::object(), {"", {}, true, {Tags::TAG_TRIPATH_SWITCH}}},
        {MapObjectRole::Orb, Json::object(), {"", {}, true, {"orb"}}},
        {MapObjectRole::OrbGroup, Json::object(), {"", {}, true, {"orb row"}}},
    };
    return cases;
}

const RoleCase* CaseOf(MapObjectRole role) {
    for (const RoleCase& c : Cases())
        if (c.role == role) return &c;
    return nullptr;
}

// An orb's tag is its colour and reads as "orb"; a row of two or three orbs reads as "orb row".
Met Normalised(Met m, MapObjectRole role) {
    for (std::string& tag : m.volumes)
        if (tag == Tags::TAG_ORB_BLUE || tag == Tags::TAG_ORB_RED || tag == Tags::TAG_ORB_YELLOW)
            tag = "orb";
    const bool row = (m.volumes.size() == 2 || m.volumes.size() == 3) &&
                     std::all_of(m.volumes.begin(), m.volumes.end(),
                                 [](const std::string& tag) { return tag == "orb"; });
    if (role == MapObjectRole::OrbGroup && row) m.volumes = {"orb row"};
    return m;
}

void ExpectMet(const Met& got, const Met& want) {
    EXPECT_EQ(got.behaviour, want.behaviour) << Describe(got);
    ASSERT_EQ(got.settings.size(), want.settings.size()) << Describe(got);
    for (size_t i = 0; i < want.settings.size(); ++i)
        EXPECT_FLOAT_EQ(got.settings[i], want.settings[i]) << "setting " << i;
    EXPECT_EQ(got.wired, want.wired) << Describe(got);
    EXPECT_EQ(got.volumes, want.volumes) << Describe(got);
}

// One map with one item of every kind, each with its role's settings; the three-way markers in
// the order the loader asks for.
Json EveryKindMap() {
    Json items = Json::array();
    for (int i = 0; i < EnumCount<MapObjectType>(); ++i) {
        const auto type = static_cast<MapObjectType>(i);
        const RoleCase* c = CaseOf(RoleOf(type));
        Json item = c ? c->keys : Json::object();
        item["type"] = std::string(EnumName(type));
        float at = 10.0f + 10.0f * static_cast<float>(i);
        if (type == MapObjectType::tripath_start) at = 400;
        if (type == MapObjectType::tripath_switch) at = 405;
        if (type == MapObjectType::tripath_end) at = 410;
        item["at"] = at;
        items.push_back(item);
    }
    return Json{{"format", 1},
                {"name", "Every kind"},
                {"roadList", Json::array({{{"listPoint", {{0, 0, 0}, {0, 0, 250}, {0, 0, 500}}}}})},
                {"items", items}};
}

TEST(RoadItemTable, EveryKindBuildsWhatItsRoleSaysWithTheMapsSettingsOnEitherPath) {
    const MapLoadResult loaded = MapLoader::LoadJson(EveryKindMap(), "maps/every-kind.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    ASSERT_EQ(loaded.map->items.size(), static_cast<size_t>(EnumCount<MapObjectType>()));
    eng::Engine engine;
    const auto templates = MapObjectTemplates::Current();
    for (const MapItemData& item : loaded.map->items) {
        const MapObjectRole role = RoleOf(item.mapObjectType);
        SCOPED_TRACE(std::string(EnumName(item.mapObjectType)) + " (" +
                     std::string(RoleName(role)) + ")");
        const RoleCase* c = CaseOf(role);
        ASSERT_NE(c, nullptr) << "no case for this role";

        eng::GameObject* whole = RoadItemTemplates::CreateRoadItem(item);
        ExpectMet(Normalised(Read(*whole), role), c->expected);

        eng::GameObject* copy = templates->Create(item.mapObjectType);
        ASSERT_NE(copy, nullptr);
        RoadItemTemplates::ApplyItemSettings(*copy, item.mapObjectType, item.settings);
        ExpectMet(Normalised(Read(*copy), role), c->expected);

        // A bare root given only the behaviour: the same component with the same settings.
        eng::GameObject* bare = engine.CreateGameObject("Bare");
        RoadItemTemplates::AddItemBehaviour(*bare, item.mapObjectType, item.settings);
        const Met behaviourOnly = Read(*bare);
        EXPECT_EQ(behaviourOnly.behaviour, c->expected.behaviour);
        EXPECT_EQ(behaviourOnly.settings, Read(*whole).settings);
    }
}

TEST(RoadItemTable, LooksAreSharedWithinAnEngineAndMadeAfreshByTheNext) {
    EnemyBallData data;
    eng::MaterialRef firstGreen;
    {
        eng::Engine engine;
        EnemyBalls* a = RoadItemTemplates::CreateEnemyBall(data);
        EnemyBalls* b = RoadItemTemplates::CreateEnemyBall(data);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->greenMat, b->greenMat);  // one draw batch per look
        firstGreen = a->greenMat;
        a->greenMat->color = eng::Color::black;  // whatever one game does to its looks
    }
    eng::Engine next;
    EnemyBalls* c = RoadItemTemplates::CreateEnemyBall(data);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->greenMat, firstGreen);
    EXPECT_NE(c->greenMat->color, eng::Color::black);
}

}  // namespace
