#include "player/BallDisplayUI.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/Balls.h"

eng::Ref<eng::GameObject> BallDisplayUI::camTrans;
eng::Vector3 BallDisplayUI::lookDir{0, 0, 0};
namespace {
// Process-wide, back to their first values when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kLabelViewKept =
    eng::ProcessState::RegisterFirstValue("BallDisplayUI::camTrans", BallDisplayUI::camTrans) &&
    eng::ProcessState::RegisterFirstValue("BallDisplayUI::lookDir", BallDisplayUI::lookDir);
}  // namespace

namespace {

// World units per canvas unit of a label: a 120-unit font reads about one ball wide.
constexpr float kLabelScale = 0.01f;
// Canvas units the outline copies sit out from the number, and their ink.
constexpr float kOutline = 4.0f;
constexpr eng::Color kOutlineInk{0.08f, 0.10f, 0.18f, 1.0f};

eng::Text* NumberText(eng::GameObject& parent, const char* name, eng::Vector2 offset,
                      eng::Color color) {
    eng::GameObject* o = eng::CreateGameObject(name, parent.transform());
    auto* rect = o->AddComponent<eng::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition(offset);
    auto* text = o->AddComponent<eng::Text>();
    text->fontSize = 110.0f;
    text->font = "bold";
    text->color = color;
    text->alignment = eng::TextAnchor::MiddleCenter;
    text->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    text->verticalOverflow = eng::VerticalWrapMode::Overflow;
    text->raycastTarget = false;
    return text;
}

}  // namespace

BallDisplayUI::BallDisplayUI()
    : animCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.35f, 0.12f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}) {}

void BallDisplayUI::Awake() {
    if (!camTrans) {
        if (eng::Camera* main = eng::Camera::Main()) camTrans = main->gameObject();
    }
    trueOffset = rootOffset - rootBallSize;
}

void BallDisplayUI::LateUpdate() {
    if (!camTrans) {
        eng::Camera* main = eng::Camera::Main();
        if (main == nullptr) return;
        camTrans = main->gameObject();
    }
    eng::Transform* self = transform();
    const eng::Vector3 position = self->GetPosition();
    lookDir = position + camTrans.Get()->transform()->Forward();
    lookDir.y = position.y;
    // A camera looking straight down gives no horizontal heading; keep the last one.
    if (eng::Distance(lookDir, position) < 1e-5f) return;
    self->LookAt(lookDir);
}

void BallDisplayUI::UpdateScore(int score) {
    const std::string number = std::to_string(score);
    if (eng::Text* t = levelText.Get()) t->text = number;
    for (const eng::Ref<eng::Text>& outline : outlineTexts)
        if (eng::Text* t = outline.Get()) t->text = number;
    eng::GameObject* node = LevelTextTrans.Get();
    if (node == nullptr) return;
    // Completing the running punch first puts the number back at rest, so quick changes never
    // grow it step by step.
    if (curZoomTween.IsActive()) curZoomTween.Complete();
    const float from = node->transform()->GetLocalScale().x;
    eng::Ref<eng::GameObject> target = node;
    curZoomTween = eng::Tweens::To(
                       [target] {
                           eng::GameObject* o = target.Get();
                           return o ? o->transform()->GetLocalScale().x : 0.0f;
                       },
                       [target](float x) {
                           if (eng::GameObject* o = target.Get())
                               o->transform()->SetLocalScale({x, x, x});
                       },
                       from * 4.0f, 0.4f)
                       .SetEase(animCurve)
                       .SetOwner(node)
                       .SetPresentationOnly();
}

void BallDisplayUI::Show(bool isShow) {
    gameObject()->SetActive(isShow);
}

void BallDisplayUI::UpdateOffset(float curSize) {
    transform()->SetLocalPosition({0.0f, trueOffset + curSize, 0.0f});
}

void BallDisplayUI::Reset() {
    if (curZoomTween.IsActive()) curZoomTween.Complete();
    if (eng::GameObject* node = LevelTextTrans.Get()) node->transform()->SetLocalScale({1, 1, 1});
}

void BallDisplayUI::SetTextAlpha(float alpha) {
    // Asked every frame for every ball on the road, mostly with the alpha it already shows.
    if (alpha == shownAlpha) return;
    shownAlpha = alpha;
    if (eng::Text* t = levelText.Get()) t->SetAlpha(alpha);
    for (const eng::Ref<eng::Text>& outline : outlineTexts)
        if (eng::Text* t = outline.Get()) t->SetAlpha(alpha);
}

BallDisplayUI* BallDisplayUI::CreateFor(Balls& ball, float offset) {
    eng::GameObject* labelObject = eng::CreateGameObject("Ball Label", ball.transform());
    labelObject->SetActive(false);
    auto* canvas = labelObject->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::RenderMode::WorldSpace;
    eng::RectTransform* rootRect = canvas->GetRectTransform();
    rootRect->SetSizeDelta({300, 140});
    labelObject->transform()->SetLocalScale({kLabelScale, kLabelScale, kLabelScale});

    // The punch scales this holder, so the number and its outline grow together; the outline
    // copies come first so the number is drawn over them.
    eng::GameObject* textObject = eng::CreateGameObject("Level Text", labelObject->transform());
    auto* rect = textObject->AddComponent<eng::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    std::vector<eng::Ref<eng::Text>> outlines;
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * eng::kPi / 4.0f;
        // A little deeper below, like a shadow, so the number stands off the road.
        const eng::Vector2 shift{std::cos(angle) * kOutline, std::sin(angle) * kOutline - 1.5f};
        outlines.emplace_back(NumberText(*textObject, "Outline", shift, kOutlineInk));
    }
    eng::Text* text = NumberText(*textObject, "Number", {0, 0}, eng::Color{1, 1, 1, 1});

    auto* label = labelObject->AddComponent<BallDisplayUI>();
    label->outlineTexts = std::move(outlines);
    label->rootOffset = offset;
    label->trueOffset = offset - label->rootBallSize;
    label->levelText = text;
    label->LevelTextTrans = textObject;
    labelObject->SetActive(true);

    ball.ballDisplayUI = label;
    const std::string number = std::to_string(ball.Score());
    text->text = number;
    for (const eng::Ref<eng::Text>& outline : label->outlineTexts)
        if (eng::Text* t = outline.Get()) t->text = number;
    label->UpdateOffset(ball.CalculateSize(ball.Score()));
    return label;
}
