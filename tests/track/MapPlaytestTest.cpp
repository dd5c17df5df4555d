/*
 * Drives a map file on disk through the real game scene, frame by frame, to check that edits to it
 * reach the running level. The fixture writes a valid map, starts the watch on it, then registers
 * and loads the scene, so each fixture test begins with a level already playing. Tests then
 * rewrite the same file, let the watch look at it, tick the engine and compare the map's name, the
 * reload count and the error plate. A last test, without the scene, covers files refused at the
 * start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../platform/desktop/TempFolder.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"
#include "track/LevelManager.h"
#include "track/MapLibrary.h"
#include "track/MapPlaytest.h"

namespace {

std::string ShippedMap() {
    std::ifstream in(std::string(SUMBALL_TEST_DATA_DIR) + "/maps/m01_first_roll.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The match is exact, down to the single space after the colon. If the text lacks it, find gives
// npos and replace throws std::out_of_range, so a changed or unreadable shipped map fails loudly
// here.
std::string Renamed(std::string text, const std::string& name) {
    const std::string from = "\"name\": \"First Roll\"";
    text.replace(text.find(from), from.size(), "\"name\": \"" + name + "\"");
    return text;
}

// The game scene playing one map file from a temporary folder.
class MapPlaytestScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The file must exist before Start is called on it below.
        Write(Renamed(ShippedMap(), "Draft"));
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        std::vector<MapError> errors;
        watch = MapPlaytest::Start(engine, file.string(), errors);
        ASSERT_NE(watch, nullptr);
        EXPECT_TRUE(errors.empty());
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kGameIndex);
        Step(3);
    }
    void Write(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed when this statement ends, and a
        // check made straight afterwards reads the complete text.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    std::string Playing() { return MapLibrary::Current().Get(MapPlaytest::kMapName)->name; }
    bool ErrorsShown() {
        eng::GameObject* plate = engine.Find("MapErrors");
        // The plate may exist while its first child is hidden, so finding it is not enough to say
        // that errors are shown.
        return plate && plate->transform()->GetChild(0)->gameObject()->IsActiveInHierarchy();
    }

    TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    std::filesystem::path file = folder.path / "my.json";
    eng::ScopedLogCapture log;
    eng::Engine engine;
    MapPlaytest* watch = nullptr;
};

TEST_F(MapPlaytestScene, PlaysTheFileAsTheOnlyLevel) {
    ASSERT_NE(LevelManager::ins.Get(), nullptr);
    EXPECT_EQ(LevelManager::ins.Get()->MapCount(), 1);
    ASSERT_NE(LevelManager::ins.Get()->CurMap(), nullptr);
    EXPECT_EQ(Playing(), "Draft");
    EXPECT_FALSE(ErrorsShown());
}

TEST_F(MapPlaytestScene, AGoodEditReloadsTheLevelAndABadOneKeepsTheLastGoodMap) {
    // Kept as an id because a reloaded object could occupy the old one's address, which would make
    // pointers compare equal.
    const eng::ObjectId levelBefore = LevelManager::ins.Id();
    Write(Renamed(ShippedMap(), "Second draft"));
    watch->CheckNow();
    Step(3);
    EXPECT_EQ(watch->Reloads(), 1);
    EXPECT_EQ(Playing(), "Second draft");
    EXPECT_NE(LevelManager::ins.Id(), levelBefore);  // a fresh load of the level
    ASSERT_NE(LevelManager::ins.Get()->CurMap(), nullptr);

    // A gate with a kind that does not exist: named by file and path, the level plays on.
    std::string broken = ShippedMap();
    // Both quoted names are 10 characters long, so only the value changes and the JSON stays well
    // formed.
    broken.replace(broken.find("\"Orb_blue\""), 10, "\"Orb_bleu\"");
    const eng::ObjectId levelNow = LevelManager::ins.Id();
    Write(broken);
    watch->CheckNow();
    Step(3);
    ASSERT_FALSE(watch->Errors().empty());
    EXPECT_EQ(watch->Errors()[0].file, file.string());
    EXPECT_EQ(watch->Errors()[0].path, "$.items[0].type");
    // The count moves only for an edit that was played, so the refused one leaves it at 1.
    EXPECT_EQ(watch->Reloads(), 1);
    EXPECT_EQ(Playing(), "Second draft");
    EXPECT_EQ(LevelManager::ins.Id(), levelNow);
    EXPECT_TRUE(ErrorsShown());
    const eng::Text* text = engine.Find("MapErrors")->GetComponentInChildren<eng::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("$.items[0].type"), std::string::npos);

    // Cut short half-way through a save: still an error, still the last good map.
    Write(ShippedMap().substr(0, 300));
    watch->CheckNow();
    Step();
    EXPECT_FALSE(watch->Errors().empty());
    EXPECT_EQ(Playing(), "Second draft");

    Write(Renamed(ShippedMap(), "Fixed"));
    watch->CheckNow();
    Step(3);
    EXPECT_TRUE(watch->Errors().empty());
    EXPECT_FALSE(ErrorsShown());
    EXPECT_EQ(watch->Reloads(), 2);
    EXPECT_EQ(Playing(), "Fixed");
}

TEST_F(MapPlaytestScene, TheWatchNoticesAnEditWithinASecond) {
    Write(Renamed(ShippedMap(), "Polled"));
    // At most 60 ticks of 1/60 s, one second of game time, with no CheckNow: the watch has to find
    // the edit by itself.
    for (int i = 0; i < 60 && watch->Reloads() == 0; ++i) Step();
    EXPECT_EQ(watch->Reloads(), 1);
    EXPECT_EQ(Playing(), "Polled");
}

TEST(MapPlaytestStart, AFileThatCannotBePlayedIsRefusedWithItsErrors) {
    TempFolder folder;
    const auto file = folder.path / "bad.json";
    std::ofstream(file) << "{\"format\": 1, \"name\": 3}";
    eng::Engine engine;
    engine.Services().Set<eng::IPreferenceStore>(std::make_shared<eng::MemoryPreferenceStore>());
    ASSERT_TRUE(GameScene::LoadConfig(engine));
    std::vector<MapError> errors;
    EXPECT_EQ(MapPlaytest::Start(engine, file.string(), errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, file.string());
    // Emptied so that the last check can't pass on errors left from the first file.
    errors.clear();
    EXPECT_EQ(MapPlaytest::Start(engine, (folder.path / "missing.json").string(), errors), nullptr);
    EXPECT_FALSE(errors.empty());
}

}  // namespace
