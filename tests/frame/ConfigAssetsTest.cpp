/*
 * Loads the game's configuration, first as shipped and then with one fault at a time, and checks
 * that each fault is reported with its file and the path inside it. DataCopy supplies a scratch
 * copy of the data and points the data root at it for as long as it lives. The last tests check
 * that a scene refuses to start on a broken file and that the key check of the reader covers a
 * long list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "frame/AudioClipSO.h"
#include "frame/CameraPosSO.h"
#include "frame/ConfigAssets.h"
#include "frame/GameConfigSO.h"
#include "frame/LevelStorageSO.h"
#include "frame/MapObjectSO.h"
#include "game/GameScene.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/TempFolder.h"
#include "presentation/EffectListSO.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A copy of the game's data folder in a temporary directory, to be damaged one file at a time.
struct DataCopy {
    TempFolder folder;
    // Bound to the path inside folder, so folder has to stay declared first.
    const fs::path& root = folder.path;

    // The two subfolders are made first because copy_file does not create parent directories. A
    // listed file in another subfolder would make the copy throw until that folder is added here.
    DataCopy() {
        fs::create_directories(root / "config");
        fs::create_directories(root / "maps");
        for (const std::string& file : ConfigAssets::FileNames())
            fs::copy_file(fs::path(SUMBALL_TEST_DATA_DIR) / file, root / file);
        eng::DataFiles::SetRoot(root.string());
    }
    // The body runs before the members are destroyed, so the data root stops pointing here while
    // the folder still exists.
    ~DataCopy() { eng::DataFiles::SetRoot(""); }
    // Throws on malformed JSON, so Edit() works only on a file that still parses; text that is
    // broken as JSON goes in through Write().
    Json Read(const std::string& file) const {
        std::ifstream in(root / file);
        return Json::parse(in);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // load reads it.
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(root / file) << text;
    }
    void Edit(const std::string& file, const std::function<void(Json&)>& change) const {
        Json j = Read(file);
        change(j);
        Write(file, j.dump(2));
    }
};

}  // namespace

TEST(ConfigAssets, GameDataLoadsCompletely) {
    eng::DataFiles::SetRoot(SUMBALL_TEST_DATA_DIR);
    ConfigAssets::LoadResult result = ConfigAssets::Load();
    // Reset before the ASSERT below, which leaves the test on failure and would otherwise keep the
    // root set for later tests.
    eng::DataFiles::SetRoot("");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const ConfigAssets& a = *result.assets;
    EXPECT_EQ(a.audioClipSO->soundDatas.size(), 17u);
    EXPECT_EQ(a.audioClipSO->soundDatas[ToInt(SoundType::Winning)]->name, "Winning");
    EXPECT_EQ(a.audioClipSO->musicDatas.size(), 1u);
    // Clip paths are relative to the data folder, so each is joined to it before the check.
    for (const auto* list : {&a.audioClipSO->soundDatas, &a.audioClipSO->musicDatas})
        for (const eng::AudioClipRef& clip : *list)
            EXPECT_TRUE(fs::exists(fs::path(SUMBALL_TEST_DATA_DIR) / clip->path)) << clip->path;
    EXPECT_EQ(a.cameraPosSO->cameraPositons.size(), 7u);
    EXPECT_EQ(a.cameraPosSO->Get(CameraPositionType::CamEndingPos).camPosType,
              CameraPositionType::CamEndingPos);
    EXPECT_EQ(a.gameConfigSO->alphabetList.size(), 48u);
    EXPECT_EQ(a.gameConfigSO->alphabetList[ToInt(ItemId::witch)].id, "witch");
    EXPECT_EQ(a.gameConfigSO->trailList.size(), 11u);
    EXPECT_EQ(a.gameConfigSO->ballUnlockIconList.size(), 11u);
    EXPECT_FALSE(a.levelStorage->levelList.empty());
    EXPECT_EQ(a.effectListSO->effectDatas.size(), 18u);
    // Effects are stored in enum order; index 17 is the last of the 18 entries.
    EXPECT_EQ(a.effectListSO->effectDatas[17].type, EffectType::TallBreakBolckDestroyed);
    EXPECT_EQ(a.mapObjectSO->mapObjects.size(), 28u);
}

TEST(ConfigAssets, BadFilesAreReportedWithFileAndPath) {
    struct Case {
        const char* what;
        std::function<void(const DataCopy&)> damage;
        std::string expected;  // a part of the error line
    } cases[] = {
        {"short sound list",
         [](const DataCopy& d) {
             // Index 16 is the last of 17 entries, so the rest keep their places and only the
             // count is wrong.
             d.Edit("config/audio.json", [](Json& j) { j["soundDatas"].erase(16); });
         },
         "config/audio.json: $.soundDatas: expected 17 entries (one per value, GlassBreak to "
         "Winning), got 16"},
        {"list out of order",
         [](const DataCopy& d) {
             // After the swap both entries are out of place; the expected line is the one for
             // index 0, which must hold "A".
             d.Edit("config/game.json",
                    [](Json& j) { std::swap(j["alphabetList"][0], j["alphabetList"][1]); });
         },
         "config/game.json: $.alphabetList[0].id: expected \"A\""},
        {"wrong type",
         [](const DataCopy& d) {
             d.Edit("config/camera.json", [](Json& j) { j["cameraPositons"][2]["rot"] = "up"; });
         },
         "config/camera.json: $.cameraPositons[2].rot: expected [x, y, z] (three numbers)"},
        {"effect kind twice",
         [](const DataCopy& d) {
             // The type is checked against the position, so a repeated kind is reported as the
             // wrong entry at index 5.
             d.Edit("config/effects.json", [](Json& j) { j["effectDatas"][5]["type"] = "Smoke"; });
         },
         "config/effects.json: $.effectDatas[5].type: expected \"OrbYellowCollected\""},
        {"missing file", [](const DataCopy& d) { fs::remove(d.root / "config/map_objects.json"); },
         "config/map_objects.json: $: expected the file to exist and be readable"},
        {"malformed",
         [](const DataCopy& d) {
             // The array and the object are left open. Nothing inside can be addressed when
             // parsing fails, so the path is just the root, "$".
             d.Write("config/camera.json", "{\"format\": 1, \"cameraPositons\": [");
         },
         "config/camera.json: $: expected valid JSON"},
        {"too deep",
         [](const DataCopy& d) {
             // The 500 brackets are balanced, so the grammar alone would accept this text. It is
             // the nesting depth that gets it refused, with the same message as malformed text.
             d.Write("config/audio.json",
                     "{\"format\":1,\"x\":" + std::string(500, '[') + std::string(500, ']') + "}");
         },
         "config/audio.json: $: expected valid JSON"},
        {"clip outside the data folder",
         [](const DataCopy& d) {
             d.Edit("config/audio.json",
                    [](Json& j) { j["soundDatas"][3]["file"] = "../../etc/passwd"; });
         },
         "config/audio.json: $.soundDatas[3].file: expected a file name inside the data folder"},
        {"map outside its folder",
         [](const DataCopy& d) {
             d.Edit("maps/index.json", [](Json& j) { j["levelList"][0] = "../secret.json"; });
         },
         "maps/index.json: $.levelList[0]: expected a plain map file name"},
        {"misspelt key",
         [](const DataCopy& d) {
             // An unknown key fails the load instead of being ignored, so a misspelling cannot
             // pass unnoticed.
             d.Edit("config/effects.json", [](Json& j) { j["effectDatas"][2]["lifetime"] = 3; });
         },
         "config/effects.json: $.effectDatas[2].lifetime: unknown key"},
        {"bounce curve missing",
         [](const DataCopy& d) {
             d.Edit("config/game.json", [](Json& j) { j.erase("playerBallBounceCurve"); });
         },
         "config/game.json: $.playerBallBounceCurve: expected a value, the key is missing"},
        {"swell curve without keys",
         [](const DataCopy& d) {
             // The key is present but its list is empty, and the error names the curve itself, not
             // its "keys" member.
             d.Edit("config/game.json",
                    [](Json& j) { j["enemyBallBounceCurve"]["keys"] = Json::array(); });
         },
         "config/game.json: $.enemyBallBounceCurve: expected at least one key"},
        {"wrong format",
         [](const DataCopy& d) { d.Edit("config/game.json", [](Json& j) { j["format"] = 2; }); },
         "config/game.json: $.format: expected 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the faults from adding up, and its destructor resets
        // the root before the next one.
        DataCopy data;
        c.damage(data);
        ConfigAssets::LoadResult result = ConfigAssets::Load();
        EXPECT_FALSE(result.Ok());
        // A substring match, so further errors from the same fault do not break the case; the full
        // text is printed when it is not found.
        EXPECT_NE(result.ErrorText().find(c.expected), std::string::npos) << result.ErrorText();
    }
}

TEST(ConfigAssets, GameSceneDoesNotStartOnBrokenConfiguration) {
    DataCopy data;
    // An empty list is still valid JSON, so the failure comes from the entry count and not from
    // parsing.
    data.Edit("config/audio.json", [](Json& j) { j["musicDatas"] = Json::array(); });
    eng::Engine engine;
    eng::ScopedLogCapture log;
    GameScene::Register(engine);
    engine.LoadScene(GameScene::kGameIndex);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_TRUE(
        log.Contains("config/audio.json: $.musicDatas: expected 1 entry (for Casual), got 0"));
    // The scene gave up before creating its DataManager, so no game object of that name is there
    // to run on missing assets.
    EXPECT_EQ(engine.Find("DataManager"), nullptr);
}

namespace {

// Lists longer than the reader measures up front are still checked to their end.
TEST(ConfigReaderKeys, EveryListedKeyPassesAndOthersAreFlagged) {
    ConfigReader reader("t.json");
    // The keys probe the edges of the check: the first and last listed names, "a4" beside the
    // unlisted "a400" that starts with it, and an empty name. "comment" is not in the list either,
    // yet it is accepted.
    const Json object = {{"a0", 1}, {"a39", 2},  {"comment", "x"}, {"a17", 3},
                         {"a4", 4}, {"a400", 5}, {"", 6},          {"a3", 7}};
    reader.CheckKnownKeys(object, "$",
                          {"a0",  "a1",  "a2",  "a3",  "a4",  "a5",  "a6",  "a7",  "a8",  "a9",
                           "a10", "a11", "a12", "a13", "a14", "a15", "a16", "a17", "a18", "a19",
                           "a20", "a21", "a22", "a23", "a24", "a25", "a26", "a27", "a28", "a29",
                           "a30", "a31", "a32", "a33", "a34", "a35", "a36", "a37", "a38", "a39"});
    std::vector<std::string> flagged;
    for (const ConfigError& e : reader.errors) flagged.push_back(e.path);
    // Errors come in the order of the object's keys, which ordered_json keeps as written, so
    // "a400" precedes the empty key. That one gives "$." because nothing follows the dot.
    EXPECT_EQ(flagged, (std::vector<std::string>{"$.a400", "$."}));
}

}  // namespace
