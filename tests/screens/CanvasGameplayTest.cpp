// The gameplay overlay: the power bar, the provisional money and the groups of each phase.

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/CanvasGameplay.h"
#include "screens/CanvasHome.h"

namespace {

// Opens the gameplay overlay on a bare engine and checks what it shows: texts, bar position, fill
// and colour, the coin's bounce and the groups switched on in each phase. The tests write a level
// and money into the shared DataManager record, open a canvas from its template, then call its
// methods directly. Animated values are read after ticking the engine by hand, while layout checks
// read bounds from a built draw list. A check placed before any tick therefore proves that a
// change is immediate.
class CanvasGameplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = engine.CreateGameObject("Data")->AddComponent<DataManager>();
        data->gameData.money = 120;
    }
    // The level goes into the record before the canvas opens, because the label and the bar's
    // place are taken from it on opening. Each call adds another canvas; earlier ones stay until a
    // test destroys them.
    CanvasGameplay* Open(int level) {
        data->gameData.level = level;
        eng::GameObject* o = CanvasGameplay::Template().Instantiate();
        auto* canvas = o->GetComponent<CanvasGameplay>();
        canvas->Open();
        return canvas;
    }
    // Frames last a fixed 1/60 s, so Step(30) is half a second of animation on any machine.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    float BarX(CanvasGameplay* c) { return c->powerBarRect->GetAnchoredPosition().x; }
    float IconScale(CanvasGameplay* c) { return c->moneyIcon->transform()->GetLocalScale().x; }

    // Builds a draw list on every call, so the item reflects the canvas as it stands now. Callers
    // check for null before reading it.
    const eng::UiDrawItem* Drawn(eng::GameObject* node) {
        return eng::UiSystem::Of(engine).BuildDrawList().FindNode(node->GetId());
    }
    // Where the glyphs of a drawn text reach across, in screen units.
    static eng::Vector2 GlyphSpan(const eng::UiDrawItem& item) {
        // The inverted start lets the first point set both ends. An item with no lines would
        // return this inverted span, so the caller first asserts that there is one line.
        float left = 1e9f, right = -1e9f;
        for (const eng::TextLine& line : item.lines) {
            for (const float x : {line.baseline.x, line.baseline.x + line.width}) {
                const eng::Vector4 p = item.transform * eng::Vector4(x, line.baseline.y, 0, 1);
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
        }
        return {left, right};
    }
    // The comparisons are strict: rectangles that merely share an edge do not overlap.
    static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
    }

    eng::Engine engine;
    DataManager* data = nullptr;
};

TEST_F(CanvasGameplayTest, OpeningShowsLevelAndMoneyAndPlacesThePowerBarByLevel) {
    struct Case {
        int level;
        float x;
    };
    // Levels 1 and 2 straddle the switch from the resting place at 142 to the one at -142. Levels
    // count from 0, so level 0 reads "Lv.1".
    for (const Case c : {Case{0, 142.0f}, Case{1, 142.0f}, Case{2, -142.0f}, Case{9, -142.0f}}) {
        SCOPED_TRACE(c.level);
        CanvasGameplay* hud = Open(c.level);
        EXPECT_FLOAT_EQ(BarX(hud), c.x);
        EXPECT_EQ(hud->LevelText->text, "Lv." + std::to_string(c.level + 1));
        EXPECT_EQ(hud->moneyText->text, "120");
        EXPECT_FLOAT_EQ(hud->powerBarImage->GetFillAmount(), 0.0f);
        EXPECT_EQ(hud->powerBarImage->color, hud->powerBarColor.Evaluate(0));
        EXPECT_EQ(hud->fireImage->color, hud->powerBarImage->color);
    }
}

// The money counter reads in full beside its coin, however many digits it has.
TEST_F(CanvasGameplayTest, MoneyDigitsStayClearOfTheCoin) {
    engine.GetScreen().width = 1080;
    engine.GetScreen().height = 1920;
    for (const int money : {7, 25036, 1234567}) {
        SCOPED_TRACE(money);
        data->gameData.money = money;
        CanvasGameplay* hud = Open(3);
        hud->DisableOnBonusState();  // the counter shows in the bonus stage
        const eng::UiDrawItem* text = Drawn(hud->moneyText->gameObject());
        const eng::UiDrawItem* coin = Drawn(hud->moneyIcon.Get());
        const eng::UiDrawItem* pill = Drawn(hud->moneyObject.Get());
        ASSERT_TRUE(text && coin && pill);
        ASSERT_EQ(text->lines.size(), 1u);
        EXPECT_EQ(text->lines[0].text, std::to_string(money));
        const eng::Vector2 span = GlyphSpan(*text);
        // The span's x is the left end of the digits and its y the right end: they must start past
        // the coin and may at most touch the pill's edge.
        EXPECT_GT(span.x, coin->bounds.XMax());
        EXPECT_LE(span.y, pill->bounds.XMax());
        // Removes this amount's canvas, and runs a frame, before the next one opens.
        engine.Destroy(hud->gameObject());
        Step();
    }
}

// From the level where the power bar is in view, it and the home screen's +100 advert button
// do not cover each other.
TEST_F(CanvasGameplayTest, PowerBarKeepsClearOfTheHomeScreensAdvertButton) {
    engine.GetScreen().width = 1080;
    engine.GetScreen().height = 1920;
    eng::GameObject* homeObject = CanvasHome::Template().Instantiate();
    homeObject->SetActive(true);
    CanvasHome* home = homeObject->GetComponent<CanvasHome>();
    // Level 2 is the lowest at which the bar opens at -142.
    CanvasGameplay* hud = Open(2);
    hud->DisableOnHome();
    const eng::UiDrawItem* plus = Drawn(home->plusInitScoreGO.Get());
    ASSERT_NE(plus, nullptr);
    const eng::Rect button = plus->bounds;
    int barParts = 0;
    for (eng::GameObject* part : {hud->powerBarRect->gameObject(), hud->fireImage->gameObject()}) {
        const eng::UiDrawItem* drawn = Drawn(part);
        ASSERT_NE(drawn, nullptr);
        ++barParts;
        EXPECT_FALSE(Overlap(button, drawn->bounds)) << part->GetName();
    }
    EXPECT_EQ(barParts, 2);
}

TEST_F(CanvasGameplayTest, PowerFillAnimatesOnceAndFillsAtOnceNearlyFull) {
    CanvasGameplay* hud = Open(3);
    hud->UpdatePowerValue(0.5f);
    Step(3);
    // No frame runs between this call and the reading below, so a fill above 0 shows that the new
    // animation did not restart from empty.
    hud->UpdatePowerValue(0.5f);  // replaces the first: one animation, from where it stood
    const float midway = hud->powerBarImage->GetFillAmount();
    EXPECT_GT(midway, 0.0f);
    Step(25);
    EXPECT_FLOAT_EQ(hud->powerBarImage->GetFillAmount(), 0.5f);
    EXPECT_EQ(hud->powerBarImage->color, hud->powerBarColor.Evaluate(0.5f));
    EXPECT_EQ(hud->fireImage->color, hud->powerBarImage->color);

    hud->UpdatePowerValue(0.2f);
    Step(2);
    // Interrupts the move towards 0.2 after two frames. The 30 frames that follow outlast the 25
    // that completed the earlier fill, so a surviving animation would have pulled the bar down by
    // then.
    hud->UpdatePowerValue(0.995f);
    EXPECT_FLOAT_EQ(hud->powerBarImage->GetFillAmount(), 1.0f);
    Step(30);  // the stopped animation does not come back
    EXPECT_FLOAT_EQ(hud->powerBarImage->GetFillAmount(), 1.0f);
    EXPECT_EQ(hud->powerBarImage->color, hud->powerBarColor.Evaluate(1.0f));

    // The drain of the boost: fill only, the colour holds until the bar is empty.
    hud->UpdatePowerValueNoSmooth(0.4f);
    EXPECT_FLOAT_EQ(hud->powerBarImage->GetFillAmount(), 0.4f);
    EXPECT_EQ(hud->powerBarImage->color, hud->powerBarColor.Evaluate(1.0f));
    hud->UpdatePowerValueNoSmooth(0.0f);
    // The emptied bar takes the colour at 0.01, not the one at 0 it had on opening.
    EXPECT_EQ(hud->powerBarImage->color, hud->powerBarColor.Evaluate(0.01f));
}

// The frame is a capsule (ends rounded by half its width); the fill, full or part full, stays
// inside it with even margins on both sides, wherever the bar stands.
TEST_F(CanvasGameplayTest, PowerFillStaysInsideTheFrame) {
    engine.GetScreen().width = 720;
    engine.GetScreen().height = 1280;
    CanvasGameplay* hud = Open(3);
    // Measures from the nearest point of the capsule's centre line. For a 40 by 200 frame at the
    // origin, r is 20 and the line runs from y 20 to 180: (20, 0) is 20 away and inside, the
    // corner (0, 0) is about 28.3 away and outside. The frame must be at least as tall as it is
    // wide, or the clamp's limits cross.
    const auto inside = [](const eng::Rect& frame, eng::Vector2 p) {
        const float r = frame.width * 0.5f;
        const float y = std::clamp(p.y, frame.y + r, frame.YMax() - r);
        return glm::distance(p, eng::Vector2(frame.x + r, y)) <= r + 1e-3f;
    };
    for (const float amount : {1.0f, 0.5f, 0.02f}) {
        SCOPED_TRACE(amount);
        hud->UpdatePowerValueNoSmooth(amount);
        const eng::UiDrawItem* frame = Drawn(hud->powerBarRect->gameObject());
        const eng::UiDrawItem* fill = Drawn(hud->powerBarImage->gameObject());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(fill, nullptr);
        const eng::Rect& f = fill->bounds;
        // A capsule is convex, so four corners inside it put the whole rectangle inside.
        for (const eng::Vector2 corner :
             {f.Min(), f.Max(), eng::Vector2(f.x, f.YMax()), eng::Vector2(f.XMax(), f.y)})
            EXPECT_TRUE(inside(frame->bounds, corner)) << corner.x << ", " << corner.y;
        EXPECT_NEAR(f.x - frame->bounds.x, frame->bounds.XMax() - f.XMax(), 1e-3f);
    }
}

TEST_F(CanvasGameplayTest, FakeMoneyShowsTheStoredMoneyPlusTheBlocksAndBouncesFromRest) {
    CanvasGameplay* hud = Open(3);
    hud->UpdateFakeMoneyText(0);
    EXPECT_EQ(hud->moneyText->text, "120");
    EXPECT_TRUE(hud->curZoomTween.IsActive());
    Step(6);
    EXPECT_GT(IconScale(hud), 1.0f);
    // 120 stored plus 36 gives 156. The scale must be back at 1 before any frame runs, or quick
    // successive calls would make the coin grow step by step.
    hud->UpdateFakeMoneyText(36);  // the second bounce starts from the first one's end
    EXPECT_EQ(hud->moneyText->text, "156");
    EXPECT_FLOAT_EQ(IconScale(hud), 1.0f);
    Step(30);
    EXPECT_NEAR(IconScale(hud), 1.0f, 1e-5f);
    EXPECT_EQ(data->gameData.money, 120);  // only the win screen pays
}

TEST_F(CanvasGameplayTest, EachPhaseShowsItsGroups) {
    CanvasGameplay* hud = Open(3);
    struct Case {
        void (CanvasGameplay::*phase)();
        bool setting, level, money;
    };
    // One canvas passes through all three phases in turn, so each call must also switch groups
    // back on: the setting button goes off, on, then off again.
    for (const Case c : {Case{&CanvasGameplay::DisableOnHome, false, false, false},
                         Case{&CanvasGameplay::DisableOnRunning, true, true, false},
                         Case{&CanvasGameplay::DisableOnBonusState, false, false, true}}) {
        (hud->*c.phase)();
        EXPECT_EQ(hud->settingButtonObj->IsActiveSelf(), c.setting);
        EXPECT_EQ(hud->levelTextObj->IsActiveSelf(), c.level);
        EXPECT_EQ(hud->moneyObject->IsActiveSelf(), c.money);
    }
}

TEST_F(CanvasGameplayTest, PullSlidesTheBarIntoPlace) {
    CanvasGameplay* hud = Open(0);
    hud->PullPowerBar();
    EXPECT_FLOAT_EQ(BarX(hud), 142.0f);
    // After 25 frames the bar must still be between its two places; 30 more, 55 in all or about
    // 0.92 s, must bring it to rest exactly at -142.
    Step(25);
    EXPECT_LT(BarX(hud), 142.0f);
    EXPECT_GT(BarX(hud), -142.0f);
    Step(30);
    EXPECT_FLOAT_EQ(BarX(hud), -142.0f);
}

}  // namespace
