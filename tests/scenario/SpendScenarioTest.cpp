// The simulator's spending player: from a new record, levels in a row through the real screens,
// buying upgrades, a random character and keeping and equipping the reached balls, each through
// a screen's buttons.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/null/NullNetworkReachability.h"
#include "player/PlayerBalls.h"
#include "player/PlayerInput.h"
#include "screens/CanvasHome.h"
#include "sim/Simulator.h"

namespace {

TEST(SimSpend, ASavingPlayerOwnsMoreCharactersAndBallsThroughTheScreens) {
    eng::ScopedLogCapture log;
    SimOptions options;
    options.levels = 14;
    options.fullCycle = true;
    options.spend = true;
    options.installServices = [](eng::Engine& engine) {
        auto reach = std::make_shared<eng::NullNetworkReachability>();
        engine.Services().Set<eng::INetworkReachability>(reach);
        auto house = std::make_shared<eng::HouseAdMediation>(eng::HouseAdSettings{}, reach);
        house->SetViewerPolicy(eng::AdViewerPolicy::WatchToEnd);
        engine.Services().Set<eng::IAdMediation>(house);
    };
    std::ostringstream out, err;
    ASSERT_EQ(RunFullCycle(options, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string text;
    std::vector<nlohmann::json> levels;
    while (std::getline(lines, text)) levels.push_back(nlohmann::json::parse(text));
    ASSERT_EQ(levels.size(), 14u);
    int shops = 0, ballShops = 0, popups = 0, last = 0;
    for (const auto& level : levels) {
        EXPECT_GE(level["upgrades_bought"].get<int>(), last);
        last = level["upgrades_bought"].get<int>();
        for (const auto& screen : level["screens"]) {
            shops += screen == "AlphabetShop";
            ballShops += screen == "BallShop";
            popups += screen == "Popup";
        }
    }
    const nlohmann::json& end = levels.back();
    // A new record owns two characters and one ball.
    EXPECT_GT(end["characters_owned"].get<int>(), 2);
    EXPECT_GT(end["balls_owned"].get<int>(), 1);
    EXPECT_GE(end["upgrades_bought"].get<int>(), 1);
    EXPECT_GE(shops, 1);
    EXPECT_GE(ballShops, 1);
    EXPECT_GE(popups, 1);
}

}  // namespace
