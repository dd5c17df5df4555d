// The game's process-wide state, piece by piece: each is left changed by one engine, and the
// next engine built alone must find every one at its first value.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bonus/BreakBlock.h"
#include "frame/GameManager.h"
#include "frame/Yielders.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ProcessState.h"
#include "player/BallDisplayUI.h"
#include "player/Balls.h"
#include "player/PlayerBalls.h"
#include "player/PlayerInput.h"
#include "player/PlayerOutside.h"
#include "screens/CanvasHome.h"
#include "screens/ScreenOutside.h"

namespace {

int gHeardCalls = 0;
void CountCall(void*, const std::string&) {
    ++gHeardCalls;
}

// Listeners a test or a tool left on the score notifications past its engine.
struct LeftOver {
    Notification<int>::Subscription score;
    Notification<>::Subscription zero;
};

struct Piece {
    const char* name;
    // Runs with the first engine current.
    std::function<void(eng::Engine&, LeftOver&)> change;
    // Runs with the next engine current.
    std::function<bool()> atFirstValue;
};

const std::vector<Piece>& Pieces() {
    static const std::vector<Piece> pieces = {
        {"GameManager::timeFailed", [](eng::Engine&, LeftOver&) { GameManager::timeFailed = 4; },
         [] { return GameManager::timeFailed == 0; }},
        {"PlayerInput::moveDist", [](eng::Engine&, LeftOver&) { PlayerInput::moveDist = 0.3f; },
         [] { return PlayerInput::moveDist == 0.0f; }},
        {"PlayerInput::isInputLock",
         [](eng::Engine&, LeftOver&) { PlayerInput::SetLockState(true); },
         [] { return !PlayerInput::isInputLock; }},
        {"PlayerInput::ratio",
         [](eng::Engine& e, LeftOver&) {
             // A screen half as wide as the base one drags twice as far per pixel.
             e.GetScreen().width = 540;
             e.CreateGameObject("Input")->AddComponent<PlayerInput>();
             e.Tick(1.0f / 60);
         },
         [] { return PlayerInput::pixelToSideMoveRatio() == 0.0082f; }},
        {"CanvasHome::isShow", [](eng::Engine&, LeftOver&) { CanvasHome::isShow = true; },
         [] { return !CanvasHome::isShow; }},
        {"BreakBlock::delay", [](eng::Engine&, LeftOver&) { BreakBlock::delay = 12.5f; },
         [] { return BreakBlock::delay == 0.0f; }},
        {"PlayerBalls::playerGetScore",
         [](eng::Engine&, LeftOver& left) {
             left.score = PlayerBalls::playerGetScore.Listen([](int) {});
         },
         [] { return PlayerBalls::playerGetScore.Count() == 0; }},
        {"PlayerBalls::playerZeroScore",
         [](eng::Engine&, LeftOver& left) {
             left.zero = PlayerBalls::playerZeroScore.Listen([] {});
         },
         [] { return PlayerBalls::playerZeroScore.Count() == 0; }},
        {"BallDisplayUI::camTrans",
         [](eng::Engine& e, LeftOver&) {
             BallDisplayUI::camTrans = e.CreateGameObject("Main Camera");
         },
         [] { return BallDisplayUI::camTrans.Id().IsNone(); }},
        {"BallDisplayUI::lookDir",
         [](eng::Engine&, LeftOver&) {
             BallDisplayUI::lookDir = {0, 0, 1};
         },
         [] { return BallDisplayUI::lookDir == eng::Vector3(0, 0, 0); }},
        {"Yielders::_timeInterval", [](eng::Engine&, LeftOver&) { Yielders::Get(0.37f); },
         [] { return Yielders::CachedCount() == 0; }},
        {"PlayerOutside call listener",
         [](eng::Engine&, LeftOver&) { PlayerOutside::SetCallListener(&CountCall, nullptr); },
         [] {
             const int before = gHeardCalls;
             PlayerOutside::TellCall("heard?");
             return gHeardCalls == before;
         }},
        {"ScreenOutside call listener",
         [](eng::Engine&, LeftOver&) { ScreenOutside::SetCallListener(&CountCall, nullptr); },
         [] {
             const int before = gHeardCalls;
             ScreenOutside::PlaySound(SoundType::Crash);
             return gHeardCalls == before;
         }},
        {"eng::MainThreadQueue tasks",
         [](eng::Engine&, LeftOver&) { eng::MainThreadQueue::Post([] { ++gHeardCalls; }); },
         [] { return eng::MainThreadQueue::Pending() == 0; }},
    };
    return pieces;
}

// Every piece of state the game registers has a row above, so a new one cannot go untested;
// and every row's piece is registered, so a row cannot stand for a piece nobody resets.
TEST(ProcessWideState, EveryRegisteredPieceHasARowAndEveryRowIsRegistered) {
    std::vector<std::string> registered = eng::ProcessState::Names();
    std::vector<std::string> rows;
    for (const Piece& p : Pieces()) rows.push_back(p.name);
    std::sort(registered.begin(), registered.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(registered, rows);
}

TEST(ProcessWideState, TheNextEngineFindsEveryPieceAtItsFirstValue) {
    LeftOver left;
    {
        eng::Engine first;
        for (const Piece& p : Pieces()) p.change(first, left);
        // Not registered: the balls' lookup is kept by the balls, each leaving it as it goes.
        eng::GameObject* ball = first.CreateGameObject("Ball");
        ball->SetActive(false);
        auto* balls = ball->AddComponent<Balls>();
        balls->modelCollider = ball->AddComponent<eng::SphereCollider>();
        ball->SetActive(true);
        ASSERT_EQ(Balls::RegisteredCount(), 1u);
    }
    EXPECT_EQ(Balls::RegisteredCount(), 0u);
    eng::Engine next;
    for (const Piece& p : Pieces()) EXPECT_TRUE(p.atFirstValue()) << p.name;
}

// The check above must be able to fail: with the engine alive the reset declines, and every
// changed piece is still seen as changed.
TEST(ProcessWideState, EveryRowSeesItsPieceChanged) {
    LeftOver left;
    eng::Engine first;
    for (const Piece& p : Pieces()) {
        p.change(first, left);
        EXPECT_FALSE(p.atFirstValue()) << p.name;
    }
    EXPECT_FALSE(eng::ProcessState::ResetAll());
    for (const Piece& p : Pieces()) EXPECT_FALSE(p.atFirstValue()) << p.name;
}

}  // namespace
