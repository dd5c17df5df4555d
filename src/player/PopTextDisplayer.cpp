/*
 * Shows signed score changes as floating texts and reuses each text once it is handed back. Pop
 * takes an idle text from the pool or instantiates one from the template, gives it words, colour
 * and font, then starts its flight with the displayer's curves. Push is the way back: it hides the
 * text and makes it available again. A text is out of the pool while in use, and Pop relies on
 * that to avoid restarting a number still in flight.
 */
#include "player/PopTextDisplayer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/FaceCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerBalls.h"

// Alpha reaches 1 at time 0.2, holds until 0.7 and is back at 0 at time 1, while the rise starts
// steep and levels out. The default template is set here, so a displayer works without one being
// assigned.
PopTextDisplayer::PopTextDisplayer()
    : upCurve(eng::AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}})),
      alphaCurve(eng::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                                      {0.2f, 1.0f, 0.0f, 0.0f},
                                      {0.7f, 1.0f, 0.0f, 0.0f},
                                      {1.0f, 0.0f, 0.0f, 0.0f}})),
      popTextTemplate(DefaultTemplate()) {}

std::string PopTextDisplayer::PopString(int num) {
    return num >= 0 ? "+" + std::to_string(num) : std::to_string(num);
}

void PopTextDisplayer::Pop(int num) {
    PopText* item = nullptr;
    // An entry whose text has been destroyed resolves to null and is dropped on the way to a
    // usable one.
    while (item == nullptr && !pool.empty()) {
        item = pool.back().Get();
        pool.pop_back();
    }
    if (item == nullptr) {
        if (!popTextTemplate) return;
        eng::GameObject* copy = popTextTemplate.Instantiate(transform());
        item = copy ? copy->GetComponent<PopText>() : nullptr;
        if (item == nullptr) return;
    }
    text = item;
    const bool gain = num >= 0;
    // Words and font have to be in place before item->Pop below, because the outlines copy them at
    // that moment.
    if (eng::Text* t = item->text.Get()) {
        t->text = PopString(num);
        t->color = gain ? plusColor : minusColor;
        t->font = gain ? plusFont : minusFont;
    }
    item->transform()->SetLocalPosition(eng::Vec3::zero);
    item->Pop(*this, height, duration, upCurve, alphaCurve);
}

// Hiding is done by alpha alone; the object is not switched off here. The pool check matters
// because a text listed twice could be handed to two pops at once, the second cutting off the
// first.
void PopTextDisplayer::Push(PopText& p) {
    const bool pooled = std::any_of(pool.begin(), pool.end(),
                                    [&p](const eng::Ref<PopText>& r) { return r.Get() == &p; });
    if (pooled) return;
    p.SetAlpha(0.0f);
    pool.emplace_back(&p);
}

eng::Prefab PopTextDisplayer::DefaultTemplate() {
    return eng::Prefab("Pop Text", [](eng::GameObject& root) {
        auto* canvas = root.AddComponent<eng::Canvas>();
        canvas->renderMode = eng::RenderMode::WorldSpace;
        canvas->GetRectTransform()->SetSizeDelta({300, 120});
        // At this scale the 300 by 120 canvas measures 2.4 by 0.96 units in the displayer's space,
        // and an outline shift of 4 becomes 0.032.
        root.transform()->SetLocalScale({0.008f, 0.008f, 0.008f});
        root.AddComponent<eng::FaceCamera>()->keepUpright = true;
        const auto addText = [&root](const char* name, eng::Vector2 shift, eng::Color color) {
            eng::GameObject* textObject = eng::CreateGameObject(name, root.transform());
            auto* rect = textObject->AddComponent<eng::RectTransform>();
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetSizeDelta({0, 0});
            rect->SetAnchoredPosition(shift);
            auto* text = textObject->AddComponent<eng::Text>();
            text->fontSize = 90.0f;
            text->color = color;
            text->alignment = eng::TextAnchor::MiddleCenter;
            text->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
            text->verticalOverflow = eng::VerticalWrapMode::Overflow;
            text->raycastTarget = false;
            text->SetAlpha(0.0f);
            return text;
        };
        // The outline copies first, so the number is drawn over them.
        constexpr float kOutline = 4.0f;
        constexpr eng::Color kOutlineInk{0.08f, 0.10f, 0.18f, 1.0f};
        std::vector<eng::Ref<eng::Text>> outlines;
        for (eng::Vector2 shift : {eng::Vector2{-kOutline, 0}, eng::Vector2{kOutline, 0},
                                   eng::Vector2{0, -kOutline}, eng::Vector2{0, kOutline}})
            outlines.emplace_back(addText("Outline", shift, kOutlineInk));
        eng::Text* text = addText("Text", {0, 0}, eng::Color{1, 1, 1, 1});
        auto* pop = root.AddComponent<PopText>();
        pop->text = text;
        pop->outlines = std::move(outlines);
    });
}

PopTextDisplayer* PopTextDisplayer::CreateFor(PlayerBalls& ball) {
    eng::GameObject* node = eng::CreateGameObject("Pop Text Displayer", ball.transform());
    // Beside the ball's own number, so the two never cover each other as the pops rise.
    node->transform()->SetLocalPosition({1.1f, 1.2f, 0.0f});
    auto* displayer = node->AddComponent<PopTextDisplayer>();
    ball.popTextDisplayer = displayer;
    return displayer;
}
