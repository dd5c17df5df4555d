/*
 * Checks that tweens on widget properties reach their end values, respect the widgets' limits and
 * stop affecting anything once their target is gone. The tests start tweens on widgets built by
 * the UI fixture and step the engine, 1/60 s a frame, to advance them. They then read the widget
 * itself or the draw list made from it, where the separate properties come together.
 */
#include "platform/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace eng::test {
namespace {

class UiTweening : public UiFixture {};

TEST_F(UiTweening, WidgetPropertiesReachTheirEndValues) {
    Canvas* canvas = MakeCanvas("CanvasGameplay");
    Image* bar = MakeImage(canvas, "powerBarImage", {142, 0}, {400, 40});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.0f);
    auto* group = bar->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* rect = bar->GetRectTransform();

    Tweens::AnchorPosX(rect, -142, 0.82f).SetEase(Ease::OutSine);
    Tweens::AnchorPosY(rect, 30, 0.5f);
    Tweens::FillAmount(bar, 0.5f, 0.32f);
    Tweens::GraphicColor(bar, Color(1, 0, 0, 1), 0.4f);
    Tweens::FadeGroup(group, 0.25f, 0.4f);
    Tweens::Scale(bar->transform(), 1.6f, 0.4f);
    Step(6);  // 0.1 s: under way
    EXPECT_GT(rect->GetAnchoredPosition().x, -142);
    EXPECT_LT(rect->GetAnchoredPosition().x, 142);
    // With the 6 frames before, this makes 1.1 s, past the longest tween of 0.82 s.
    Step(60);
    EXPECT_NEAR(rect->GetAnchoredPosition().x, -142, 1e-4f);
    EXPECT_NEAR(rect->GetAnchoredPosition().y, 30, 1e-4f);
    EXPECT_NEAR(bar->GetFillAmount(), 0.5f, 1e-5f);

    const UiDrawItem& item = Ui().BuildDrawList().items.at(0);
    EXPECT_NEAR(item.color.g, 0.0f, 1e-5f);
    // The colour tween ends at alpha 1 and the group at 0.25; the drawn alpha is their product.
    EXPECT_NEAR(item.color.a, 0.25f, 1e-5f);
    // Scaled about the centre pivot: 1.6 × 400 px wide, half of it filled from the left.
    EXPECT_NEAR(item.bounds.width, 0.5f * 1.6f * 400, 1e-2f);
    // The centre is at 540 - 142 = 398 and half the scaled width is 320, so the left edge is at
    // 78. Filling from the left keeps that edge where it is.
    EXPECT_NEAR(item.bounds.x, 540 - 142 * 1.0f - 0.8f * 400, 1e-2f);
}

TEST_F(UiTweening, FadeKeepsColourAndFillStaysClamped) {
    Canvas* canvas = MakeCanvas("C");
    Image* image = MakeImage(canvas, "PopText");
    image->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    image->type = ImageType::Filled;
    Tweens::FadeGraphic(image, 0.0f, 0.2f);
    Tweens::FillAmount(image, 1.0f, 0.3f).SetEase(Ease::OutBack);  // overshoots 1 mid-way
    for (int i = 0; i < 30; ++i) {
        Step();
        // Tested on every frame because the overshoot comes before the end, where the value is 1
        // again and would hide it.
        ASSERT_LE(image->GetFillAmount(), 1.0f);
    }
    // Only alpha may change; red, green and blue keep the values set above.
    EXPECT_EQ(image->color, Color(0.2f, 0.4f, 0.6f, 0.0f));
}

TEST_F(UiTweening, TweenDiesWithItsWidget) {
    Canvas* canvas = MakeCanvas("C");
    Image* image = MakeImage(canvas, "Icon");
    GameObject* icon = image->gameObject();
    Tweens::FadeGraphic(image, 0.0f, 1.0f);
    Step(2);
    engine.Destroy(image);  // the component alone: the object and the tween live on
    Step();
    // The new image sits on the same object as the old one. A tween that looked its widget up
    // again through the object would fade this one.
    Image* replacement = icon->AddComponent<Image>();
    Step(60);
    EXPECT_EQ(replacement->color.a, 1.0f) << "the tween does not move a new widget";

    RectTransform* rt = MakeNode(canvas, "Node");
    TweenHandle move = Tweens::AnchorPosX(rt, 500, 1.0f);
    Step(2);
    engine.Destroy(rt->gameObject());
    Step(2);
    EXPECT_FALSE(move.IsActive());
    // A null target yields an inactive handle instead of a tween.
    EXPECT_FALSE(Tweens::AnchorPos(nullptr, {0, 0}, 1.0f).IsActive());
}

}  // namespace
}  // namespace eng::test
