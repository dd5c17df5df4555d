// The shot through the block field: speed, steering, stopping on zero score, arriving at the far
// end, the best distance and what the end of the level sends and opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "BonusFixture.h"
#include "platform/core/Animator.h"
#include "platform/core/Input.h"
#include "platform/core/render/ParticleSystem.h"
#include "player/PlayerIdleState.h"
#include "services/AdsManager.h"

namespace bonus_test {
namespace {

using BonusShot = BonusFixture;

// Position of the first line starting with `prefix`, or -1; comparing two positions gives the
// order of events.
int Index(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// When the shot stops the ball hops 3.2 up and lands at the height it stopped at, rolled back
// 3.8 along the way; the hop's curve is the shipped configuration's.
TEST_F(BonusShot, StoppedBallHopsAndLandsAtItsHeight) {
    // Two blocks of 2 leave 1, too little for the third, so the ball stops at row 3.
    Record().playerScore = 5;
    BuildField(8);
    Shoot();
    bool bounced = false;
    eng::Vector3 start{};  // where the ball was when the frame of the stop began
    for (int i = 0; i < 600 && !bounced; ++i) {
        // Taken before the step, since the hop may already have moved the ball by the time its log
        // line is seen.
        start = Ball().transform()->GetPosition();
        Step();
        for (const auto& line : log.sink().Lines())
            bounced = bounced || line.text.rfind("START BOUNCE", 0) == 0;
    }
    ASSERT_TRUE(bounced);
    const eng::Vector3 back = -Ball().transform()->Forward();
    float highest = Ball().transform()->GetPosition().y;
    // 45 frames are 0.75 s, enough for the hop to finish before the end position is read.
    for (int i = 0; i < 45; ++i) {
        Step();
        highest = std::max(highest, Ball().transform()->GetPosition().y);
    }
    const eng::Vector3 end = Ball().transform()->GetPosition();
    EXPECT_NEAR(highest - start.y, 3.2f, 0.1f);
    EXPECT_NEAR(end.y, start.y, 0.02f);
    // The projection on the backward direction leaves out height and any sideways shift.
    EXPECT_NEAR(glm::dot(end - start, back), 3.8f, 0.2f);
}

TEST_F(BonusShot, StartsAtPointEightSixOfTwentyFourAndSpeedsUpAlongTheCurve) {
    // The middle lane costs 36 in eight rows, so 500 keeps the ball from stopping.
    Record().playerScore = 500;
    BuildField(8);
    Shoot();
    Step(2);  // the shot's first step, then the speed change's
    EXPECT_NEAR(Bonus().ShootDuration(), 48.2f / 24.0f, 1e-4f);
    float z = con->transform()->GetPosition().z;
    Step();
    // One frame's way times 60 is the speed: 0.86 * 24 = 20.64 units a second.
    EXPECT_NEAR((con->transform()->GetPosition().z - z) * 60.0f, 0.86f * 24.0f, 0.25f);
    EXPECT_NEAR(Ball().anim->speed, 2.82f, 0.02f);
    // With the linear curve the playhead advances 0.86 + 0.46 t/T per second, so the far end,
    // one nominal duration of playhead, comes at x = t/T solving 0.23 x² + 0.86 x = 1.
    const float x = (-0.86f + std::sqrt(0.86f * 0.86f + 4 * 0.23f)) / (2 * 0.23f);
    int frames = 3;
    float lastSpeed = 0;
    while (Bonus().IsMovable() && frames < 600) {
        z = con->transform()->GetPosition().z;
        Step();
        ++frames;
        // The frame of the arrival is left out: it ends at the far end and may cover less than a
        // full frame's way.
        if (Bonus().IsMovable()) lastSpeed = (con->transform()->GetPosition().z - z) * 60.0f;
    }
    // x comes to about 0.931, so the nominal 2.008 s shrink to 1.87 s, about 112 frames, and the
    // last speed is near 30.9.
    EXPECT_NEAR(frames / 60.0f, x * 48.2f / 24.0f, 2.0f / 60.0f);
    EXPECT_NEAR(lastSpeed, 24.0f * (0.86f + 0.46f * x), 0.4f);
    EXPECT_NEAR(eng::Distance(con->transform()->GetPosition(), map->EndEndPoint()->GetPosition()),
                0, 1e-4f);
    EXPECT_LT(Ball().anim->speed, 1.2f);
}

struct StopCase {
    const char* name;
    // A block breaks if the score is above its damage; an equal score is not enough.
    int score;
    int stopRow;  // the row whose block stops the ball
    int counted;
};

class ShotStops : public BonusFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ShotStops, BlocksPayTheirDamageUntilOneCannotBeBroken) {
    const StopCase c = GetParam();
    Record().playerScore = c.score;
    Record().level = 3;
    // Starts at 2 so that the reset to 0 checked below shows.
    GameManager::timeFailed = 2;
    BuildField(8);
    // A tall block counts 3 and would upset the expected count. Seven rows, 21 blocks, hold at
    // most two tall ones (places 8 and 16 at the earliest), so one of the three lanes is free.
    const int lane = LaneWithoutTallBlocks(c.stopRow);
    ASSERT_GE(lane, 0);
    Shoot(LaneSide(lane));
    while (!Bonus().IsBallStop() && Bonus().IsMovable()) Step();
    ASSERT_TRUE(Bonus().IsBallStop());
    const auto rows = Rows();
    // The lane is empty up to the row before the stop; the block that stops the ball is marked
    // broken but stays standing, as do the other lanes.
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(rows[r][k]->gameObject()->IsActiveSelf(), !(k == lane && r + 1 < c.stopRow))
                << "row " << r + 1 << " lane " << k;
    EXPECT_TRUE(rows[c.stopRow - 1][lane]->isBreak);
    // The stopping block takes what is left: 20 pays 2 + 2 + 2 + 2 + 4 + 6 = 18 for six rows, the
    // remaining 2 cannot break the 8 of row seven, and the score ends at 0.
    EXPECT_EQ(Ball().Score(), 0);
    EXPECT_EQ(std::accumulate(level->added.begin(), level->added.end(), 0), c.counted);
    // A stop pays for the broken blocks at once, without the six extra ones an arrival adds.
    EXPECT_EQ(level->calls.back(), "money " + std::to_string(c.counted));
    EXPECT_EQ(level->Count("reach end"), 0);
    EXPECT_TRUE(log.Contains("IS BALL STOPFalse"));
    EXPECT_EQ(LogLines("START BOUNCE", eng::LogLevel::Debug), 1);
    EXPECT_FALSE(Ball().IsSpeedUpEffectOn());
    // The level is won all the same.
    EXPECT_EQ(calls.Count("attribution af_level_achieved af_level=4"), 1);
    // Level 3 was played: completion is reported with the next level's number, the end of the game
    // with the one played.
    EXPECT_EQ(calls.Count("analytics level_complete 4 "), 1);
    EXPECT_EQ(calls.Count("analytics g_game_end 3 win "), 1);
    EXPECT_EQ(calls.Count("analytics level_check_point_end 03"), 1);
    EXPECT_EQ(LogLines("TIME Play ", eng::LogLevel::Warning), 1);
    EXPECT_EQ(GameManager::timeFailed, 0);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);
    // The end screen 2 s later.
    const int frames = StepUntilEndScreen();
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_EQ(calls.Count("ui OpenUI EndGame"), 1);
    EXPECT_EQ(calls.Count("analytics player_reach_end"), 0);
    EXPECT_EQ(level->Count("add 6"), 0);
    // The ending has let go of the zero score: a later one ends nothing again.
    Ball().UpdateScore(-1);
    EXPECT_EQ(calls.Count("analytics g_game_end"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, ShotStops,
    ::testing::Values(StopCase{"TwentyBreaksSixRowsAndStopsAtTheSeventh", 20, 7, 6},
                      StopCase{"ScoreEqualToTheDamageBreaksNothing", 2, 1, 0},
                      StopCase{"ThreeBreaksOneAndStopsOnTheNext", 3, 2, 1}),
    [](const ::testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

TEST_F(BonusShot, ArrivalJumpsToTheStandPointAndAddsSixBlocks) {
    Record().playerScore = 500;
    Record().level = 6;
    BuildField(8);
    Shoot(1.72f);
    int counted = 0;
    for (const auto& blocks : Rows()) counted += blocks[1]->isBigger ? 3 : 1;
    int frames = 0;
    while (!Bonus().IsEndGame() && frames++ < 600) Step();
    ASSERT_TRUE(Bonus().IsEndGame());
    EXPECT_FALSE(Bonus().IsBallStop());
    EXPECT_EQ(level->breakBlockDestroyed, counted);
    EXPECT_EQ(calls.Count("analytics player_reach_end 6"), 1);
    EXPECT_EQ(camera->calls.back(), "SetCam CamEndingPos");
    // The distance reached is the new best.
    EXPECT_NEAR(Record().bestDist, std::sqrt(48.2f * 48.2f + 1.72f * 1.72f), 0.05f);
    // The jump lands on the platform 0.84 s later; then the six, the growth and the money.
    Step(50);
    // 50 frames are 0.833 s, just short of the 0.84 s jump; two more make 0.867 s and the ball has
    // landed.
    EXPECT_EQ(level->Count("add 6"), 0);
    Step(2);
    EXPECT_NEAR(eng::Distance(Ball().transform()->GetPosition(), map->StandPoint()->GetPosition()),
                0, 1e-3f);
    // Paying comes last: UpdateMoney settles what has been counted so far, so blocks added after
    // it would be missing from this payment.
    EXPECT_EQ(level->calls.back(), "money " + std::to_string(counted + 6));
    const int reach = Index(level->calls, "reach end");
    ASSERT_GE(reach, 0);
    EXPECT_EQ(level->calls[reach + 1], "add 6");
    EXPECT_EQ(level->Count("money " + std::to_string(counted + 6)), 1);
    EXPECT_EQ(calls.Count("sound PlayWinning"), 1);
    for (const auto& fountain : builder->moneyEffect) EXPECT_TRUE(fountain->isEmitting());
    // The win screen opens 2.8 s after the arrival.
    const int more = StepUntilEndScreen();
    // 52 frames have passed since the arrival; 168 in all are 2.8 s.
    EXPECT_NEAR(52 + more, 168, 1);
}

TEST_F(BonusShot, BestDistanceMarkerRidesAlongOnceThePlayerPassesIt) {
    Record().playerScore = 500;
    Record().bestDist = 20.0f;
    BuildField(8);
    Shoot();
    eng::Transform* marker = builder->bestDistTrans.get();
    const eng::Vector3 markerAt = marker->GetPosition();
    // Until the stored best is passed the marker must stay free and unmoved.
    while (!Bonus().IsBest() && Bonus().IsMovable()) {
        EXPECT_NE(marker->GetParent(), con->transform());
        EXPECT_EQ(marker->GetPosition(), markerAt);
        Step();
    }
    ASSERT_TRUE(Bonus().IsBest());
    EXPECT_GE(eng::Distance(Ball().transform()->GetPosition(), builder->transform()->GetPosition()),
              20.0f);
    Step();
    EXPECT_EQ(marker->GetParent(), con->transform());
    // Measured after the marker is attached; from then on the gap must not change as both move.
    const float gap = con->transform()->GetPosition().z - marker->GetPosition().z;
    Step(10);
    EXPECT_NEAR(con->transform()->GetPosition().z - marker->GetPosition().z, gap, 1e-4f);
    while (!Bonus().IsEndGame()) Step();
    EXPECT_EQ(marker->GetParent(), nullptr);
}

TEST_F(BonusShot, ShorterShotKeepsTheStoredBest) {
    // A score of 2 stops at the first row, about 4.82 along, well short of 30.
    Record().playerScore = 2;
    Record().bestDist = 30.0f;
    BuildField(8);
    Shoot();
    while (!Bonus().IsEndGame()) Step();
    EXPECT_FALSE(Bonus().IsBest());
    EXPECT_LT(Bonus().BestDist(), 30.0f);
    EXPECT_FLOAT_EQ(Record().bestDist, 30.0f);
}

TEST_F(BonusShot, PowerBoostSmashesWholeRowsForFreeAtPointNineFour) {
    Record().playerScore = 5;
    BuildField(8);
    // One second is less than the flight takes, yet the score must stay untouched to the end, so a
    // boost held at the start has to serve for the whole shot.
    con->PowerTimeLeft = 1.0f;
    Shoot();
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.94f);
    int counted = 0;
    for (const auto& blocks : Rows())
        for (BreakBlock* block : blocks) counted += block->isBigger ? 3 : 1;
    while (!Bonus().IsEndGame()) Step();
    EXPECT_FALSE(Bonus().IsBallStop());
    EXPECT_EQ(Ball().Score(), 5);
    EXPECT_EQ(level->breakBlockDestroyed, counted);
    for (const PlayerNode& row : builder->tempParent) EXPECT_FALSE(row.object()->IsActiveSelf());
    // One vibration for each block the ball touched; the rest went with their rows.
    EXPECT_EQ(calls.Count("vibrate MediumImpact"), 8);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);
}

TEST_F(BonusShot, BreakingSoundPlaysAtMostOnceInEightHundredthsOfASecond) {
    Record().playerScore = 500;
    BuildField(8);
    Step(30);
    const auto rows = Rows();
    rows[0][1]->BreakHandle();
    rows[0][2]->BreakHandle();
    // The second break falls in the same frame: its sound is dropped, its vibration and its cost
    // are not.
    EXPECT_EQ(calls.Count("sound BonusWall"), 1);
    EXPECT_EQ(calls.Count("vibrate MediumImpact"), 2);
    Step(4);  // 0.067 s
    rows[1][1]->BreakHandle();
    EXPECT_EQ(calls.Count("sound BonusWall"), 1);
    Step(2);
    // This is 0.1 s after the last sound but just 0.033 s after the silent break: the wait runs
    // from the last sound played, not from the last break.
    rows[1][2]->BreakHandle();
    EXPECT_EQ(calls.Count("sound BonusWall"), 2);
    EXPECT_EQ(Ball().Score(), 500 - 8);
}

TEST_F(BonusShot, SteeringFollowsTheDragUpToTwoAndAHalf) {
    engine.GetScreen().width = 1080;
    Record().playerScore = 500;
    BuildField(8);
    Shoot();
    EXPECT_TRUE(PlayerInput::isInputLock == false);
    using T = eng::PointerEvent::Type;
    float x = 540;
    engine.GetInput().Queue({T::Down, {x, 800}, 0});
    Step();
    for (int i = 0; i < 30 && Bonus().IsMovable(); ++i) {
        // 150 pixels a frame drag far past what the road allows, so the limit is really reached.
        x += 150;
        engine.GetInput().Queue({T::Move, {x, 800}, 0});
        Step();
        EXPECT_LE(Ball().transform()->GetLocalPosition().x, 2.5f);
    }
    // The target stops exactly at the limit; the ball's own position may still lag behind it,
    // hence the looser bound.
    EXPECT_FLOAT_EQ(Bonus().targetSidePos, 2.5f);
    EXPECT_GT(Bonus().CurSidePos(), 2.0f);
}

struct CheckPointCase {
    int level;
    bool seenBefore;
    const char* sent;  // empty: nothing sent
};

class CheckPointEvent : public BonusFixture,
                        public ::testing::WithParamInterface<CheckPointCase> {};

TEST_P(CheckPointEvent, SentOncePerLevelAsTwoDigitsBelowTenAndEveryFifthAbove) {
    const CheckPointCase c = GetParam();
    Record().playerScore = 2;
    Record().level = c.level;
    if (c.seenBefore) Record().levelCheckPointEnd = {c.level};
    BuildField(8);
    Shoot();
    while (!Bonus().IsEndGame()) Step();
    const std::string sent = c.sent;
    EXPECT_EQ(calls.Count("analytics level_check_point_end"), sent.empty() ? 0 : 1);
    if (!sent.empty()) {
        EXPECT_EQ(calls.Count("analytics level_check_point_end " + sent), 1);
    }
    // The level is noted once even if nothing was sent, as with level 12.
    EXPECT_EQ(
        std::count(Record().levelCheckPointEnd.begin(), Record().levelCheckPointEnd.end(), c.level),
        1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CheckPointEvent,
    ::testing::Values(CheckPointCase{0, false, "00"}, CheckPointCase{7, false, "07"},
                      CheckPointCase{10, false, "10"}, CheckPointCase{12, false, ""},
                      CheckPointCase{15, false, "15"}, CheckPointCase{7, true, ""}));

struct AdsCase {
    int level;
    bool showAdsInLv1_2;
    bool interstitial;
};

class EndScreenAdvert : public BonusFixture, public ::testing::WithParamInterface<AdsCase> {};

TEST_P(EndScreenAdvert, InterstitialBeforeTheEndScreenExceptOnTheFirstLevels) {
    const AdsCase c = GetParam();
    // The remote switch as the ads manager holds it; its start-up is not needed here.
    eng::GameObject* adsObject = engine.CreateGameObject("AdsManager");
    // Switched off before the component is added, so its start-up does not run; Ins is therefore
    // set by hand.
    adsObject->SetActive(false);
    AdsManager* ads = adsObject->AddComponent<AdsManager>();
    ads->isShowAdsInLv1_2 = c.showAdsInLv1_2;
    AdsManager::Ins = ads;
    Record().playerScore = 2;
    Record().level = c.level;
    BuildField(8);
    Shoot();
    ASSERT_GT(StepUntilEndScreen(), 0);
    EXPECT_EQ(calls.Count("ads ShowInterstitial End game "), c.interstitial ? 1 : 0);
    const int advert = Index(calls.lines, "ads ShowInterstitial");
    const int screen = Index(calls.lines, "ui OpenUI EndGame");
    // The other screens are closed directly before the end screen opens, with nothing logged in
    // between.
    EXPECT_EQ(Index(calls.lines, "ui CloseAllUI"), screen - 1);
    if (c.interstitial) {
        EXPECT_LT(advert, screen);
    }
}

// Level 0 gets none even with the switch on, level 1 follows the switch, and level 2 gets one with
// it off.
INSTANTIATE_TEST_SUITE_P(Levels, EndScreenAdvert,
                         ::testing::Values(AdsCase{0, true, false}, AdsCase{1, false, false},
                                           AdsCase{1, true, true}, AdsCase{2, false, true},
                                           AdsCase{9, true, true}));

TEST_F(BonusShot, LeavingTheStateLetsGoOfTheZeroScoreNotification) {
    Record().playerScore = 500;
    BuildField(8);
    // Other listeners may exist already, so the check is on the difference: one added by the shot,
    // gone again on leaving.
    const size_t before = PlayerBalls::playerZeroScore.Count();
    Shoot();
    EXPECT_EQ(PlayerBalls::playerZeroScore.Count(), before + 1);
    Step(10);
    con->SwitchState(con->idleState.get());
    EXPECT_TRUE(log.Contains("EXIT BONUS STATE"));
    EXPECT_EQ(PlayerBalls::playerZeroScore.Count(), before);
    // Shooting unlocked the input; leaving the state locks it again.
    EXPECT_TRUE(PlayerInput::isInputLock);
    EXPECT_FALSE(Bonus().IsMovable());
}

}  // namespace
}  // namespace bonus_test
