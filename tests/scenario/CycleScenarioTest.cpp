// The whole cycle of play headless through the real scenes and screens: start-up scene with the
// loading screen, home, tap, the run, the end screen, its button, the flash, the reload, home.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bonus/BreakBlockBuilder.h"
#include "frame/DataConvert.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullStoreReview.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"
#include "screens/CanvasHome.h"
#include "screens/ScreenBot.h"
#include "screens/UIManager.h"
#include "track/RoadBotSense.h"

namespace {

struct CallCounter {
    int levelStarts = 0;
    static void Listen(void* self, const std::string& line) {
        if (line.rfind("analytics level_start ", 0) == 0)
            ++static_cast<CallCounter*>(self)->levelStarts;
    }
};

class Cycle : public ::testing::Test {
protected:
    Cycle() {
        engine.Services().Set<eng::IPreferenceStore>(store);
        engine.Services().Set<eng::IStoreReview>(std::make_shared<eng::NullStoreReview>());
        EXPECT_TRUE(GameScene::LoadConfig(engine));
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kStartupIndex);
    }

    struct Level {
        ScreenBot::Outcome outcome = ScreenBot::Outcome::None;
        int moneyBefore = 0, moneyAfter = 0, levelBefore = 0, levelAfter = 0;
        std::vector<std::string> screens;
    };

    // Plays until one end screen has been left and the next home is up; false on a time-out.
    bool PlayOne(Level& out, float maxSeconds = 240.0f) {
        const int64_t loadsBefore = engine.SceneLoadCount();
        bool recorded = false;
        for (int frame = 0; frame < static_cast<int>(maxSeconds * 60); ++frame) {
            Steer();
            engine.Tick(1.0f / 60);
            bot.Update();
            DataManager* data = DataManager::ins.Get();
            if (!recorded && data != nullptr && bot.HasStarted()) {
                out.moneyBefore = data->gameData.money;
                out.levelBefore = data->gameData.level;
                recorded = true;
            }
            if (const ScreenBot::Outcome o = bot.TakeOutcome(); o != ScreenBot::Outcome::None)
                out.outcome = o;
            if (out.outcome != ScreenBot::Outcome::None && engine.SceneLoadCount() > loadsBefore &&
                UIManager::ins && UIManager::ins->IsUICanvasOpened(UICanvasID::Home)) {
                out.moneyAfter = DataManager::ins->gameData.money;
                out.levelAfter = DataManager::ins->gameData.level;
                out.screens = bot.TakeScreens();
                return true;
            }
        }
        return false;
    }

    // During a run, drags the first finger the way the road bot wants, as a thumb would.
    void Steer() {
        PlayerCon* con = PlayerCon::ins.Get();
        if (con == nullptr || !con->IsInRunningState()) {
            steering = false;
            return;
        }
        using T = eng::PointerEvent::Type;
        if (!steering || steeredScene != engine.SceneLoadCount()) {
            steering = true;
            steeredScene = engine.SceneLoadCount();
            sense.Scan(engine);
            fingerX = 540.0f;
            engine.GetInput().Queue({T::Down, {fingerX, 600}, 0});
            return;
        }
        const float ratio = PlayerInput::pixelToSideMoveRatio();
        const float pixels = std::clamp(
            (sense.WantedSide() - con->runningState->targetSidePos) / ratio, -60.0f, 60.0f);
        if (std::fabs(pixels) < 0.5f) return;
        fingerX += pixels;
        engine.GetInput().Queue({T::Move, {fingerX, 600}, 0});
    }

    GameData Stored() { return *DataConvert::FromText(store->GetString("Data", "")); }

    eng::ScopedLogCapture log;
    std::shared_ptr<eng::MemoryPreferenceStore> store =
        std::make_shared<eng::MemoryPreferenceStore>();
    eng::Engine engine;
    ScreenBot bot{engine};
    RoadBotSense sense;
    bool steering = false;
    int64_t steeredScene = -1;
    float fingerX = 540.0f;
};

TEST_F(Cycle, StartUpHomeRunEndScreenReloadAndHomeAgain) {
    Level first;
    ASSERT_TRUE(PlayOne(first)) << "no end screen was left within the time";
    ASSERT_TRUE(PlayerCon::ins);
    const bool won = first.outcome == ScreenBot::Outcome::Won;
    const std::string endScreen = won ? "EndGame" : "Lose";
    EXPECT_NE(std::find(first.screens.begin(), first.screens.end(), endScreen),
              first.screens.end());
    EXPECT_NE(std::find(first.screens.begin(), first.screens.end(), "FlashScreen"),
              first.screens.end());
    // A win advances the level and pays through the save; a loss keeps both.
    EXPECT_EQ(first.levelAfter, first.levelBefore + (won ? 1 : 0));
    EXPECT_GE(first.moneyAfter, first.moneyBefore);
    EXPECT_EQ(Stored().level, first.levelAfter);
    EXPECT_EQ(Stored().money, first.moneyAfter);
}

// The win screen clears the block field as it opens: no row, road piece or tall block is left,
// and every normal block is back in the pool.
TEST_F(Cycle, WinScreenOpensOnAnEmptyBlockField) {
    size_t rowsBuilt = 0;
    bool open = false;
    for (int frame = 0; frame < 240 * 60 && !open; ++frame) {
        Steer();
        engine.Tick(1.0f / 60);
        bot.Update();
        if (const BreakBlockBuilder* field = BreakBlockBuilder::ins.Get())
            rowsBuilt = std::max(rowsBuilt, field->tempParent.size());
        open = UIManager::ins && UIManager::ins->IsUICanvasOpened(UICanvasID::EndGame);
    }
    ASSERT_TRUE(open) << "the first level was not won within the time";
    ASSERT_GT(rowsBuilt, 0u);
    const BreakBlockBuilder* field = BreakBlockBuilder::ins.Get();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->tempParent.empty());
    EXPECT_TRUE(field->spawnRoad.empty());
    EXPECT_TRUE(field->spawnedTallBlock.empty());
    EXPECT_FALSE(field->IsSpawnEffect);
    EXPECT_EQ(field->pool.size(), field->spawnBreakBlock.size());
}

TEST_F(Cycle, SeveralLevelsInARowKeepTheRecordSound) {
    bot.claim = true;
    int wins = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Level level;
        ASSERT_TRUE(PlayOne(level));
        if (level.outcome == ScreenBot::Outcome::Won) ++wins;
        EXPECT_EQ(Stored().level, level.levelAfter);
        EXPECT_EQ(Stored().money, level.moneyAfter);
    }
    EXPECT_EQ(Stored().level, wins);
    // One game scene alive: reloads leave nothing of the old scenes behind.
    EXPECT_EQ(engine.FindObjectsOfType<GameManager>(true).size(), 1u);
}

// Peak resident memory of this process so far, in KiB (0 where the kernel does not say).
long PeakKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

// A long soak: 200 levels in a row with real reloads and saves, claiming on every other win.
// The record must stay exact, the run's analytics one start per level played, and the scene
// must not grow: the objects alive at the tenth level are as many as at the last.
TEST_F(Cycle, TwoHundredLevelsInARow) {
    CallCounter analytics;
    PlayerOutside::SetCallListener(&CallCounter::Listen, &analytics);
    int wins = 0, played = 0;
    size_t mostObjects = 0;
    long peakAtTen = 0;
    while (played < 200) {
        bot.claim = played % 2 == 1;
        Level level;
        ASSERT_TRUE(PlayOne(level)) << "level " << played;
        ++played;
        if (level.outcome == ScreenBot::Outcome::Won) {
            ++wins;
            if (level.moneyAfter < level.moneyBefore)
                for (const auto& l : log.sink().Lines())
                    if (l.level != eng::LogLevel::Debug) std::printf("%s\n", l.text.c_str());
            ASSERT_GE(level.moneyAfter, level.moneyBefore)
                << "level " << level.levelBefore << " -> " << level.levelAfter << " played "
                << played;
        } else {
            ASSERT_EQ(level.moneyAfter, level.moneyBefore);
        }
        ASSERT_EQ(level.levelAfter, wins);
        ASSERT_EQ(Stored().money, level.moneyAfter);
        ASSERT_EQ(Stored().level, wins);
        log.sink().Clear();
        // Objects alive at each home state: the map and the block field differ by level, so
        // the second hundred levels are held to the largest scene of the first hundred.
        if (played <= 100)
            mostObjects = std::max(mostObjects, engine.ObjectCount());
        else
            ASSERT_LE(engine.ObjectCount(), mostObjects + mostObjects / 4) << "level " << played;
        if (played == 10) peakAtTen = PeakKiB();
    }
    PlayerOutside::SetCallListener(nullptr, nullptr);
    EXPECT_EQ(analytics.levelStarts, played);
    // A scene left behind at every reload would add megabytes over 190 levels.
    EXPECT_LT(PeakKiB() - peakAtTen, 8 * 1024);
    std::printf("soak: %d levels, %d won, peak memory %ld KiB at 10 levels, %ld KiB at 200\n",
                played, wins, peakAtTen, PeakKiB());
}

}  // namespace
