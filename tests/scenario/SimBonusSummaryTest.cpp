// The simulator's summary of the bonus stage after a won road.

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "frame/GameManager.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "platform/desktop/TempFolder.h"
#include "player/PlayerBalls.h"
#include "player/PlayerInput.h"
#include "sim/Simulator.h"

namespace {

// Both modes print the same keys and must fill them: the one-level mode and the full cycle
// through the real screens (which once left the bonus keys and the real time at 0).
TEST(SimBonusSummary, FirstLevelCountsItsBlocksMoneyAndBestDistanceInEveryMode) {
    for (const bool fullCycle : {false, true}) {
        SCOPED_TRACE(fullCycle ? "full cycle" : "one level");
        eng::ScopedLogCapture log;
        const TempFolder folder;
        SimOptions options;
        options.levels = 1;
        options.fullCycle = fullCycle;
        options.saveDir = (folder.path / "save").string();
        std::ostringstream out, err;
        ASSERT_EQ(fullCycle ? RunFullCycle(options, out, err) : RunSimulator(options, out, err), 0)
            << err.str();
        eng::DataFiles::SetRoot("");
        const nlohmann::json line = nlohmann::json::parse(out.str());
        ASSERT_EQ(line["result"], "win");
        const int blocks = line["blocks_broken"].get<int>();
        const int money = line["money_earned"].get<int>();
        const double best = line["best_dist"].get<double>();
        EXPECT_GT(line["real_seconds"].get<double>(), 0.0);
        EXPECT_GT(blocks, 0);
        // A new player's field has 8 rows and its far end 48.2 units on; each counted block pays
        // 2, and arriving there adds six blocks.
        EXPECT_GT(best, 0.0);
        EXPECT_LE(best, 48.2 + 0.05);
        if (best > 48.1)
            EXPECT_EQ(money, (blocks + 6) * 2);
        else
            EXPECT_EQ(money, blocks * 2);
        // Declining the end screen's offer banks exactly what the level earned.
        if (fullCycle) {
            EXPECT_EQ(line["money_after"].get<int>() - line["money_before"].get<int>(), money);
        }
    }
}

}  // namespace
