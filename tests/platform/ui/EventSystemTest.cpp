#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFixture.h"

namespace eng::test {
namespace {

class PointerRouting : public UiFixture {};

// Records the pointer events it gets, as a tap area or a model spinner would.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        dragged += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
    std::vector<std::string> log;
    Vector2 dragged{0, 0};
};

const Vector2 kCentre(540, 960);

TEST_F(PointerRouting, TopmostTargetTakesTheClick) {
    // Canvas sorting beats creation order; overlay canvases are above camera canvases;
    // within a canvas the later sibling is on top.
    struct Case {
        const char* name;
        int expectedWinner;
    };
    int clicks[4] = {};
    Canvas* front = MakeCanvas("Front", 10);
    Canvas* back = MakeCanvas("Back", 0);  // created later, sorted lower
    Canvas* camera = MakeCanvas("Camera", 100);
    camera->renderMode = RenderMode::ScreenSpaceCamera;
    Button* inCamera = MakeButton(camera, "InCamera", {0, 0}, {600, 600}, &clicks[0]);
    Button* inBack = MakeButton(back, "InBack", {0, 0}, {600, 600}, &clicks[1]);
    Button* lower = MakeButton(front, "Lower", {0, 0}, {400, 400}, &clicks[2]);
    Button* upper = MakeButton(front, "Upper", {100, 0}, {400, 400}, &clicks[3]);
    (void)inCamera;

    Tap(kCentre);  // under all four
    EXPECT_EQ(clicks[3], 1);
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);
    Tap(kCentre + Vector2(-190, 0));  // only Lower of the front canvas is here
    EXPECT_EQ(clicks[2], 1);
    upper->gameObject()->SetActive(false);
    lower->gameObject()->SetActive(false);
    Tap(kCentre);
    EXPECT_EQ(clicks[1], 1);
    inBack->gameObject()->SetActive(false);
    Tap(kCentre);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(Ui().RaycastAll(kCentre).size(), 1u);
}

TEST_F(PointerRouting, BlockersAndGroups) {
    int clicks = 0;
    Canvas* canvas = MakeCanvas("Shop");
    MakeButton(canvas, "Unlock", {0, 0}, {300, 150}, &clicks);
    Canvas* overlay = MakeCanvas("Overlay", 1);
    Image* cover = MakeImage(overlay, "RaycastBlockPanel");
    StretchFull(cover->GetRectTransform());
    cover->color = Color::clear;  // invisible, still swallows touches
    auto* group = cover->gameObject()->AddComponent<CanvasGroup>();

    Tap(kCentre);
    EXPECT_EQ(clicks, 0) << "a full-screen blocker swallows the tap";

    group->blocksRaycasts = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1) << "a group that blocks no raycasts lets the tap through";

    // A button in a non-interactable group does nothing and still covers what is below.
    int coverClicks = 0;
    cover->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++coverClicks; });
    group->blocksRaycasts = true;
    group->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(coverClicks, 0);
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Tap(kCentre);
    EXPECT_EQ(coverClicks, 1);
}

TEST_F(PointerRouting, ClickNeedsDownAndUpOnTheSameTarget) {
    int a = 0, b = 0;
    Canvas* canvas = MakeCanvas("Home");
    Button* left = MakeButton(canvas, "A", {-200, 0}, {300, 300}, &a);
    MakeButton(canvas, "B", {200, 0}, {300, 300}, &b);
    // The caption on A is hit first and leaves the press to the button.
    auto* caption =
        MakeNode(left, "Caption", {0, 0}, {200, 80})->gameObject()->AddComponent<Text>();
    caption->text = "+ 1 分";

    Tap(kCentre + Vector2(-200, 0));
    EXPECT_EQ(a, 1);
    Down(kCentre + Vector2(-200, 0));
    Up(kCentre + Vector2(200, 0));
    EXPECT_EQ(a + b, 1) << "down on A, up on B clicks neither";
    Down(kCentre + Vector2(-200, 0));
    MoveTo(kCentre + Vector2(200, 0));
    MoveTo(kCentre + Vector2(-190, 0));  // slid off and back: nothing took a drag
    Up(kCentre + Vector2(-190, 0));
    EXPECT_EQ(a, 2);
    left->interactable = false;
    Tap(kCentre + Vector2(-200, 0));
    EXPECT_EQ(a, 2);
}

TEST_F(PointerRouting, DownAndDragHandlersGetEveryStep) {
    Canvas* canvas = MakeCanvas("AlphabetShop");
    Image* area = MakeImage(canvas, "ModelArea", {0, 0}, {800, 800});
    auto* spinner = area->gameObject()->AddComponent<Recorder>();

    Down(kCentre);
    MoveTo(kCentre + Vector2(4, 0));  // under the drag threshold
    EXPECT_EQ(spinner->log, (std::vector<std::string>{"down"}));
    MoveTo(kCentre + Vector2(30, 0));
    MoveTo(kCentre + Vector2(-50, 10));
    Up(kCentre + Vector2(-50, 10));
    EXPECT_EQ(spinner->log,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    // The drag steps carry the movement since the previous event, threshold part excluded.
    EXPECT_NEAR(spinner->dragged.x, -54, 1e-4f);
}

TEST_F(PointerRouting, DragOverAButtonGoesToTheScrollViewAndCancelsTheClick) {
    int clicks = 0;
    Canvas* canvas = MakeCanvas("AlphabetShop");
    RectTransform* view = MakeImage(canvas, "Scroll", {0, 0}, {1080, 800})->GetRectTransform();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeNode(view, "Content", {0, 0}, {3 * 1080, 800});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    scroll->content = content;
    scroll->vertical = false;
    scroll->inertia = false;
    MakeButton(content, "Letter", {540 - 1620, 0}, {200, 200}, &clicks);

    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // The content follows the finger from where the drag began, past the threshold.
    Down(kCentre);
    MoveTo(kCentre + Vector2(-12, 0));
    MoveTo(kCentre + Vector2(-300, 0));
    MoveTo(kCentre + Vector2(-552, 0));
    Up(kCentre + Vector2(-552, 0));
    EXPECT_EQ(clicks, 1) << "the drag went to the scroll view";
    EXPECT_NEAR(content->GetAnchoredPosition().x, -540, 1e-3f);
    // Half a page of three: a quarter of the way along.
    EXPECT_NEAR(scroll->GetHorizontalNormalizedPosition(), 0.25f, 1e-4f);
    Step(30);
    EXPECT_NEAR(scroll->GetHorizontalNormalizedPosition(), 0.25f, 1e-4f) << "no inertia";
}

}  // namespace
}  // namespace eng::test
