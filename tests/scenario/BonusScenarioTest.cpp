// A whole level's end headless: the run along the road hands over to the shot at the road's end,
// the ball goes through the block field and the level ends on the far platform.

#include <gtest/gtest.h>

#include "../bonus/BonusFixture.h"

namespace bonus_test {
namespace {

using BonusScenario = BonusFixture;

TEST_F(BonusScenario, RoadEndShootsTheBallThroughTheFieldOntoThePlatform) {
    Record().playerScore = 300;
    Record().level = 2;
    BuildField(8, 45.0f);
    StartRun();
    int frames = 0;
    while (con->currentState() != con->bonusState.get() && frames++ < 60 * 30) Step();
    ASSERT_EQ(con->currentState(), con->bonusState.get());
    EXPECT_EQ(hud->calls.back(), "bonus");
    EXPECT_EQ(camera->calls.back(), "SetCam CamBonusPos");
    // The hand-over leaves the ball where the road left it.
    eng::Vector3 last = Ball().transform()->GetPosition();
    float widestStep = 0;
    while (!Bonus().IsEndGame() && frames++ < 60 * 40) {
        Step();
        const eng::Vector3 now = Ball().transform()->GetPosition();
        widestStep = std::max(widestStep, eng::Distance(now, last));
        last = now;
    }
    ASSERT_TRUE(Bonus().IsEndGame());
    EXPECT_LT(widestStep, 1.32f * 24.0f / 60.0f + 0.01f);
    // The middle lane, broken row by row, paid from the score. The rows left far behind the
    // ball are gone by now; what still stands shows the broken middle lane.
    int paid = 0;
    int counted = 0;
    for (int row = 1; row <= builder->FieldRows(); ++row) {
        paid += builder->PlannedDamage(row);
        counted += builder->PlannedTall(row, 0) ? 3 : 1;
    }
    ASSERT_FALSE(Rows().empty());
    for (const auto& blocks : Rows()) {
        EXPECT_FALSE(blocks[0]->gameObject()->IsActiveSelf());
        EXPECT_TRUE(blocks[1]->gameObject()->IsActiveSelf());
    }
    EXPECT_EQ(Ball().Score(), 300 - paid);
    EXPECT_EQ(level->breakBlockDestroyed, counted);
    // The runner stayed at the field's entrance.
    EXPECT_LT(Runner().transform()->GetPosition().z, 45.0f + 1.0f);
    ASSERT_GT(StepUntilEndScreen(), 0);
    EXPECT_EQ(level->Count("reach end"), 1);
    EXPECT_EQ(level->Count("add 6"), 1);
    EXPECT_EQ(level->calls.back(), "money " + std::to_string(counted + 6));
    EXPECT_EQ(calls.Count("ads ShowInterstitial End game "), 1);
    EXPECT_EQ(calls.Count("analytics g_game_end 2 win "), 1);
}

}  // namespace
}  // namespace bonus_test
