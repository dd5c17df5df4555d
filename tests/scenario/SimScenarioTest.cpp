// Whole levels of the real game scene played headless by sumball-sim's library entry point.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/desktop/TempFolder.h"
#include "platform/null/NullAppAnalytics.h"
#include "platform/null/NullAudio.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRunningState.h"
#include "presentation/CameraCon.h"
#include "sim/Simulator.h"
#include "track/LevelManager.h"
#include "track/MapLibrary.h"

namespace fs = std::filesystem;

namespace {

class SimScenario : public ::testing::Test {
protected:
    void TearDown() override { eng::DataFiles::SetRoot(""); }
    static std::vector<nlohmann::json> Lines(const std::string& text) {
        std::vector<nlohmann::json> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    eng::ScopedLogCapture log;
    TempFolder temp;
    const fs::path& folder = temp.path;
};

TEST_F(SimScenario, PlaysShippedLevelsInARowAndSavesTheAdvance) {
    SimOptions options;
    options.levels = 2;
    options.seed = 5;
    options.saveDir = (folder / "save").string();
    options.traceFile = (folder / "trace.jsonl").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
    const std::vector<nlohmann::json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& l = lines[i];
        for (const char* key : {"level", "map", "result", "score_end_of_road", "frames",
                                "simulated_seconds", "real_seconds"})
            EXPECT_TRUE(l.contains(key)) << key;
        EXPECT_EQ(l["level"], static_cast<int>(i));
        EXPECT_EQ(l["map"], static_cast<int>(i));
        EXPECT_EQ(l["result"], "win");
        EXPECT_GT(l["score_end_of_road"].get<int>(), 0);
        EXPECT_NEAR(l["simulated_seconds"].get<double>(), l["frames"].get<double>() / 60.0, 1e-6);
    }

    // The record saved at the quit carries the two levels won.
    std::ifstream prefs(folder / "save" / "prefs.json");
    ASSERT_TRUE(prefs.good());
    const nlohmann::json stored = nlohmann::json::parse(prefs);
    const nlohmann::json record = nlohmann::json::parse(stored["Data"].get<std::string>());
    EXPECT_EQ(record["level"], 2);

    std::ifstream traceFile(options.traceFile);
    std::stringstream traceText;
    traceText << traceFile.rdbuf();
    std::set<std::string> kinds;
    for (const nlohmann::json& t : Lines(traceText.str()))
        kinds.insert(t["kind"].get<std::string>());
    for (const char* kind : {"score", "log", "analytics", "screen"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST_F(SimScenario, TheWorldsLooksChangeNothingInPlay) {
    // A headless run builds no meshes and poses nothing; with --presentation it does both. The
    // scene must be put together and played the same either way: the same random draws, the
    // same objects in the same order, the same summary.
    std::string summaries[2];
    for (const bool presentation : {false, true}) {
        SCOPED_TRACE(presentation);
        SimOptions options;
        options.level = 0;
        options.presentation = presentation;
        std::ostringstream out, err;
        ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
        const std::vector<nlohmann::json> lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 1u);
        nlohmann::json summary = lines[0];
        summary.erase("real_seconds");
        summaries[presentation ? 1 : 0] = summary.dump();
    }
    EXPECT_EQ(summaries[0], summaries[1]);
}

TEST_F(SimScenario, LevelsZeroStartsAndQuitsAtOnceWhichSaves) {
    SimOptions options;
    options.levels = 0;
    options.saveDir = (folder / "save").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(fs::exists(folder / "save" / "prefs.json"));
}

// A soak plays a thousand levels: the silent stand-ins the simulator puts in for the sound, the
// vibration and the analytics count what a level sends them but keep none of it, or their
// journals would hold every sound, buzz and event of the run.
TEST_F(SimScenario, TheSilentServicesCountALevelsTrafficButKeepNone) {
    Simulator sim(SimOptions{});
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    ASSERT_TRUE(sim.EnterGameScene(error)) << error;
    ASSERT_EQ(sim.PlayLevel().result, "win");  // the bonus stage's blocks buzz as they break
    eng::ServiceRegistry& services = sim.GetEngine().Services();
    auto* analytics = dynamic_cast<eng::NullAppAnalytics*>(services.Get<eng::IAppAnalytics>());
    auto* haptics = dynamic_cast<eng::NullHaptics*>(services.Get<eng::IHaptics>());
    auto* audio = dynamic_cast<eng::NullAudioSystem*>(services.Get<eng::IAudioSystem>());
    ASSERT_TRUE(analytics && haptics && audio);
    EXPECT_GT(analytics->EventCount(), 0);
    EXPECT_TRUE(analytics->Events().empty());
    EXPECT_TRUE(analytics->UserProperties().empty());
    EXPECT_GT(haptics->playCount, 0);
    EXPECT_TRUE(haptics->played.empty());
    EXPECT_TRUE(audio->Events().empty());
}

TEST_F(SimScenario, ABrokenMapNamesItsFileAndPathAndTheLevelStillPlays) {
    fs::copy(SUMBALL_TEST_DATA_DIR, folder / "data", fs::copy_options::recursive);
    {
        std::ofstream broken(folder / "data" / "maps" / "m01_first_roll.json", std::ios::trunc);
        broken
            << R"({"format": 1, "name": "Broken", "roadList": [{"listPoint": [[0, 0, "far"]]}]})";
    }
    SimOptions options;
    options.level = 0;
    options.dataDir = (folder / "data").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
    bool named = false;
    for (const auto& line : log.sink().Lines())
        if (line.text.rfind("maps/m01_first_roll.json: $.roadList[0].listPoint[0]", 0) == 0)
            named = true;
    EXPECT_TRUE(named);
    EXPECT_TRUE(log.Contains("Map 0 cannot be used; map 1 is played"));
    const std::vector<nlohmann::json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["map"], 1);
}

TEST_F(SimScenario, CameraDriftsWithTheRunnersSidePositionOnAStraightRoad) {
    Simulator sim(SimOptions{});
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    MapData straight;
    straight.name = "straight";
    straight.roadList = {{{{0, 0, 0}, {0, 0, 100}, {0, 0, 200}, {0, 0, 300}, {0, 0, 400}}}};
    MapLibrary::Current().Put("m01_first_roll.json", std::make_shared<MapData>(straight));
    ASSERT_TRUE(sim.EnterGameScene(error)) << error;
    PlayerCon* con = PlayerCon::ins.Get();
    CameraCon* camera = CameraCon::ins.Get();
    ASSERT_NE(camera, nullptr);
    con->SwitchState(con->runningState.get());

    // A thumb pressed in the middle and dragged right by 2 road units, then held there.
    eng::Engine& engine = sim.GetEngine();
    const float ratio = PlayerInput::pixelToSideMoveRatio();
    using T = eng::PointerEvent::Type;
    engine.GetInput().Queue({T::Down, {540, 600}, 0});
    sim.Step();
    engine.GetInput().Queue({T::Move, {540 + 2.0f / ratio, 600}, 0});
    for (int i = 0; i < 300; ++i) sim.Step();
    ASSERT_TRUE(camera->isFollow);
    const float runnerSide = con->runningState->curSidePos();
    EXPECT_NEAR(runnerSide, 2.0f, 1e-3f);
    const eng::Vector3 rig = con->transform()->GetPosition();
    const eng::Vector3 cam = camera->camNode->transform()->GetPosition();
    EXPECT_NEAR(cam.x - rig.x, 0.42f * runnerSide, 1e-3f);
    EXPECT_NEAR(cam.z - rig.z, camera->followOffset.z, 1e-3f);
}

// The items of a stored-record road keep their own settings: a raised jump that reaches a row of
// high orbs, the drop back to the road, a short speed zone and a three-way stretch whose right
// half pays. On the same line as a road of pieces and as a Bézier road, the run ends the same.
TEST_F(SimScenario, ItemSettingsPlayTheSameOnARoadOfPiecesAndOnABezierRoad) {
    const std::string items = R"("items": [
        {"type": "Orb_blue", "at": 10}, {"type": "Orb_blue", "at": 13},
        {"type": "Orb_blue", "at": 16},
        {"type": "jump", "at": 30, "destHeight": 2, "jumpForce": 3.5, "jumpTime": 1},
        {"type": "Orb_yellow", "at": 45, "height": 2}, {"type": "Orb_yellow", "at": 48, "height": 2},
        {"type": "Orb_yellow", "at": 51, "height": 2}, {"type": "Orb_yellow", "at": 54, "height": 2},
        {"type": "Orb_yellow", "at": 57, "height": 2},
        {"type": "End_Of_Road", "at": 65, "fallTime": 0.7, "fallHeight": -2},
        {"type": "speed", "at": 80, "duration": 1},
        {"type": "tripath_start", "at": 110, "truePath": 2}, {"type": "tripath_end", "at": 140},
        {"type": "Orb_blue", "at": 150}, {"type": "Orb_blue", "at": 153}]})";
    const std::string pieces =
        R"({"format": 1, "name": "Line of Pieces", "roadList": [
        {"listPoint": [[0, 0, 0], [0, 0, 15], [0, 0, 30], [0, 0, 45], [0, 0, 60]]},
        {"listPoint": [[0, 0, 75], [0, 0, 90], [0, 0, 105], [0, 0, 120], [0, 0, 135],
                       [0, 0, 150], [0, 0, 165], [0, 0, 180]]}],)" +
        items;
    const std::string bezier =
        R"({"format": 1, "name": "Bezier Line", "beizerPathList": [
        {"subPath": [{"controlPointStart": [0, 0, 20], "controlPointEnd": [0, 0, 40],
                      "endPoint": [0, 0, 60]}]},
        {"subPath": [{"controlPointStart": [0, 0, 100], "controlPointEnd": [0, 0, 140],
                      "endPoint": [0, 0, 180]}]}],)" +
        items;
    std::vector<nlohmann::json> ends;
    for (const std::string* text : {&pieces, &bezier}) {
        const fs::path file = folder / (text == &pieces ? "pieces.json" : "bezier.json");
        std::ofstream(file) << *text;
        SimOptions options;
        options.mapFile = file.string();
        std::ostringstream out, err;
        ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
        const std::vector<nlohmann::json> lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 1u);
        ends.push_back(lines[0]);
    }
    SCOPED_TRACE(ends[0].dump() + "\n" + ends[1].dump());
    EXPECT_EQ(ends[0]["result"], "win");
    EXPECT_EQ(ends[1]["result"], "win");
    // Only the raised orbs and the right half of the three-way stretch lift the score this high.
    EXPECT_GT(ends[0]["score_end_of_road"].get<int>(), 15);
    EXPECT_EQ(ends[1]["score_end_of_road"], ends[0]["score_end_of_road"]);
    EXPECT_EQ(ends[1]["frames"], ends[0]["frames"]);
}

// One level by index is played as a player whose record stands at that level plays it: the game
// scene is built once, on that level's map, from a record stored there before it starts. A
// stored record the game would repair or replace is left to the scene, which keeps its text
// aside, and the level comes after a reload. Either way the record's own level is put back.
TEST_F(SimScenario, ALevelByIndexBuildsTheSceneOnceOnItsOwnMapAndKeepsTheRecord) {
    const fs::path save = folder / "save";
    {
        // A record that has won a level.
        SimOptions options;
        options.saveDir = save.string();
        std::ostringstream out, err;
        ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
    }
    const auto storedRecord = [&] {
        std::ifstream prefs(save / "prefs.json");
        return nlohmann::json::parse(prefs);
    };
    {
        // Its savings, which the level played by index must leave as they are or add to.
        nlohmann::json prefs = storedRecord();
        nlohmann::json record = nlohmann::json::parse(prefs["Data"].get<std::string>());
        ASSERT_EQ(record["level"], 1);
        record["money"] = 1234;
        prefs["Data"] = record.dump();
        std::ofstream(save / "prefs.json", std::ios::trunc) << prefs.dump();
    }

    struct Case {
        const char* what;
        const char* storedText;  // written as the stored record first; nullptr keeps the store
        int builds;
    };
    const Case cases[] = {
        {"the won record", nullptr, 1},
        {"a record the game cannot read", "{\"level\": ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.storedText) {
            nlohmann::json prefs = storedRecord();
            prefs["Data"] = c.storedText;
            std::ofstream(save / "prefs.json", std::ios::trunc) << prefs.dump();
        }
        SimOptions options;
        options.level = 3;
        options.saveDir = save.string();
        options.traceFile = (folder / "trace.jsonl").string();
        std::ostringstream out, err;
        ASSERT_EQ(RunSimulator(options, out, err), 0) << err.str();
        const std::vector<nlohmann::json> lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["level"], 3);
        EXPECT_EQ(lines[0]["map"], 3);

        std::ifstream traceFile(options.traceFile);
        int builds = 0;
        for (std::string line; std::getline(traceFile, line);)
            builds += line.find("\"SINGLETONS  LevelManager\"") != std::string::npos ? 1 : 0;
        EXPECT_EQ(builds, c.builds);

        const nlohmann::json prefs = storedRecord();
        const nlohmann::json after = nlohmann::json::parse(prefs["Data"].get<std::string>());
        if (c.storedText) {
            EXPECT_EQ(prefs["Data.replaced"], c.storedText);
            EXPECT_EQ(after["level"], 0);  // the new record the scene started
        } else {
            EXPECT_EQ(after["level"], 1);
            EXPECT_GE(after["money"].get<int>(), 1234);
        }
    }
}

}  // namespace
