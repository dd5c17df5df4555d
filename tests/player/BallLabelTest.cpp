// Ball labels and the floating score numbers.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "player/BallDisplayUI.h"
#include "player/Balls.h"
#include "player/PopTextDisplayer.h"

namespace {

// Holds a real ball with the label CreateFor makes for it, and a camera tagged MainCamera for the
// label to face. SetUp ends with one frame, so the tests start from a label that has already
// updated once.
class BallLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = engine.CreateGameObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<eng::Camera>();
        eng::GameObject* ballObject = engine.CreateGameObject("Ball");
        pivot = engine.CreateGameObject("Pivot", ballObject->transform());
        ball = ballObject->AddComponent<Balls>();
        // Set before Setup, which gives the ball its score: the ball's size is applied as the
        // scale of this pivot.
        ball->modelPivot = pivot;
        ball->Setup(10, "enemy");
        label = BallDisplayUI::CreateFor(*ball, 1.6f);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    float TextScale() { return label->LevelTextTrans->transform()->GetLocalScale().x; }

    // Owns the objects behind the raw pointers below, which hold only as long as it lives.
    eng::Engine engine;
    eng::GameObject* camera = nullptr;
    eng::GameObject* pivot = nullptr;
    Balls* ball = nullptr;
    BallDisplayUI* label = nullptr;
};

TEST_F(BallLabelTest, LabelRisesByExactlyTheGrowthOfTheBall) {
    // The 1.6 given to CreateFor is kept as 0.6. The label's height is this offset plus the ball's
    // size, so sizes 1.3 and 2.2 put it at 1.9 and 2.8, 0.9 apart.
    EXPECT_FLOAT_EQ(label->trueOffset, 0.6f);
    label->UpdateOffset(1.3f);
    const float low = label->transform()->GetLocalPosition().y;
    label->UpdateOffset(2.2f);
    EXPECT_NEAR(label->transform()->GetLocalPosition().y - low, 0.9f, 1e-5f);

    // A score change grows the ball over its resize and the label rides along to the end size.
    ball->UpdateScore(240);
    Step(30);
    // The score is now 10 + 240 = 250. The label must end at the height for the final size, not at
    // one from a step on the way.
    EXPECT_NEAR(label->transform()->GetLocalPosition().y, 0.6f + ball->CalculateSize(250), 1e-4f);
    EXPECT_EQ(label->levelText->text, "250");
}

TEST_F(BallLabelTest, RapidScoreChangesRestartThePunchFromRestSoItNeverGrows) {
    float peak = 0.0f;
    for (int i = 0; i < 10; ++i) {
        // A new punch begins every 5 frames, about 0.08 s, while the last is still running. If it
        // started from the enlarged scale, ten of them would add up.
        label->UpdateScore(20 + i);
        Step(5);  // well inside the 0.4 s punch
        peak = std::max(peak, TextScale());
    }
    // The lower bound proves that the punch ran at all; the upper one that the punches did not
    // build on each other.
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 2.0f);
    Step(30);
    EXPECT_NEAR(TextScale(), 1.0f, 1e-5f);
    EXPECT_EQ(label->levelText->text, "29");

    label->UpdateScore(30);
    Step(8);
    // Called 8 frames into a punch. Reset has to stop the tween and put the scale back to 1 by
    // itself, as no frame follows.
    label->Reset();
    EXPECT_FLOAT_EQ(TextScale(), 1.0f);
    EXPECT_FALSE(label->curZoomTween.IsActive());
}

TEST_F(BallLabelTest, LabelStaysUprightAndLooksTheWayTheCameraLooks) {
    // The camera is pitched as well as turned. The label must follow the turn but ignore the
    // pitch, so its forward is compared with the camera's after y is removed.
    camera->transform()->SetRotation(eng::EulerToQuaternion({35, 120, 0}));
    Step();
    const eng::Vector3 forward = label->transform()->Forward();
    const eng::Vector3 cam = camera->transform()->Forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    const eng::Vector3 flat = glm::normalize(eng::Vector3{cam.x, 0, cam.z});
    EXPECT_NEAR(glm::dot(forward, flat), 1.0f, 1e-4f);
}

TEST_F(BallLabelTest, ShowHidesTheWholeLabelAndFadesItsText) {
    label->Show(false);
    EXPECT_FALSE(label->gameObject()->IsActiveSelf());
    label->Show(true);
    label->SetTextAlpha(0.25f);
    EXPECT_FLOAT_EQ(label->levelText->GetAlpha(), 0.25f);
}

class PopTextTest : public BallLabelTest {
protected:
    void SetUp() override {
        // Must come first: the displayer is created as a child of the ball made there.
        BallLabelTest::SetUp();
        displayer =
            engine.CreateGameObject("Pops", ball->transform())->AddComponent<PopTextDisplayer>();
        displayer->duration = 0.5f;
        displayer->height = 2.0f;
    }
    PopTextDisplayer* displayer = nullptr;
};

TEST_F(PopTextTest, SignedTextInTheGainOrLossColour) {
    struct Case {
        int num;
        const char* text;
        bool gain;
    };
    // Zero counts as a gain and gets a plus sign. The minus of -3 is part of the number itself.
    for (const Case c : {Case{0, "+0", true}, Case{12, "+12", true}, Case{-3, "-3", false}}) {
        SCOPED_TRACE(c.num);
        displayer->Pop(c.num);
        const eng::Text* t = displayer->text->text.Get();
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->color, c.gain ? displayer->plusColor : displayer->minusColor);
        EXPECT_EQ(t->font, c.gain ? displayer->plusFont : displayer->minusFont);
    }
}

TEST_F(PopTextTest, TextsRiseAndComeBackToThePoolForReuse) {
    displayer->Pop(1);
    // The field text points at the text of the latest Pop, so it has to be read before the next
    // one replaces it.
    PopText* first = displayer->text.Get();
    displayer->Pop(2);  // the first is still in flight: a second one is made
    PopText* second = displayer->text.Get();
    EXPECT_NE(first, second);
    Step(10);
    EXPECT_GT(first->transform()->GetLocalPosition().y, 0.0f);
    Step(30);
    // 40 frames are about 0.67 s, past the 0.5 s duration, so both texts have ended and are back
    // in the pool.
    EXPECT_EQ(displayer->pool.size(), 2u);
    // A pooled text keeps its end pose, raised by the height and faded out. The next Pop has to
    // put it back to zero.
    EXPECT_NEAR(first->transform()->GetLocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(first->transform()->GetLocalPosition().z, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(first->text->GetAlpha(), 0.0f);

    displayer->Pop(3);  // last in, first out
    EXPECT_EQ(displayer->text.Get(), second);
    EXPECT_EQ(second->transform()->GetLocalPosition(), eng::Vec3::zero);
    EXPECT_EQ(displayer->pool.size(), 1u);
    // Still two children: the third Pop reused a text and created none.
    EXPECT_EQ(displayer->transform()->ChildCount(), 2);
}

TEST_F(PopTextTest, PushingATextTwiceKeepsOnePoolEntry) {
    displayer->Pop(5);
    PopText* text = displayer->text.Get();
    // Pushing by hand does not stop the flight, so its end pushes the text a third time. A second
    // entry for the same text would let two later Pops share it.
    displayer->Push(*text);
    displayer->Push(*text);
    EXPECT_EQ(displayer->pool.size(), 1u);
    Step(40);  // its own end hands it back once more
    EXPECT_EQ(displayer->pool.size(), 1u);
}

}  // namespace
