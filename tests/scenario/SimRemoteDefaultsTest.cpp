// The simulator has no remote settings server: its stand-in must fail the fetch so the game
// plays with the local defaults, as a player offline does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/GameManager.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "platform/desktop/TempFolder.h"
#include "player/PlayerBalls.h"
#include "player/PlayerInput.h"
#include "sim/Simulator.h"

namespace fs = std::filesystem;

namespace {

// isShowAdsInLv1_2 is on by default: the end of level index 1 asks for the "End game "
// interstitial. Read as an empty remote answer it would be off, and no advert would be asked for.
TEST(SimRemoteDefaults, WithoutAServerTheLocalDefaultsHoldAndLevelTwoAsksForItsAdvert) {
    eng::ScopedLogCapture log;
    const TempFolder temp;
    const fs::path& folder = temp.path;
    SimOptions options;
    options.levels = 2;
    options.fullCycle = true;
    options.saveDir = (folder / "save").string();
    options.traceFile = (folder / "trace.jsonl").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunFullCycle(options, out, err), 0) << err.str();
    eng::DataFiles::SetRoot("");

    std::vector<int> advertFrames;
    int levelTwoStart = -1;
    bool fetchFailed = false;
    std::ifstream trace(options.traceFile);
    for (std::string text; std::getline(trace, text);) {
        const nlohmann::json line = nlohmann::json::parse(text);
        const std::string event = line.value("event", "");
        if (event == "ads ShowInterstitial End game ") advertFrames.push_back(line["frame"]);
        if (event == "level_start 2") levelTwoStart = line["frame"];
        if (line.value("text", "") == "fetchTask Firebase Fail") fetchFailed = true;
    }
    ASSERT_GT(levelTwoStart, 0) << "the second level never started";
    ASSERT_EQ(advertFrames.size(), 1u) << "the end of level index 1 asks for one advert";
    EXPECT_GT(advertFrames[0], levelTwoStart);  // not at the end of the first level
    EXPECT_TRUE(fetchFailed);
}

}  // namespace
