#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng::test {

// A fresh engine with a portrait screen, an event system and helpers that build rect nodes and
// feed pointer events through the engine's input, one frame per event as a finger would.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        SetScreen(1080, 1920);
        CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    }

    void SetScreen(int w, int h) {
        engine.GetScreen().width = w;
        engine.GetScreen().height = h;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
    }
    UiSystem& Ui() { return UiSystem::Of(engine); }

    // An overlay canvas scaled from the 1080 x 1920 reference.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, float match = 0.5f) {
        GameObject* go = CreateGameObject(name);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        go->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
        return canvas;
    }
    // A rect node: centred anchors and pivot unless changed afterwards.
    RectTransform* MakeNode(Component* parent, const std::string& name, Vector2 position = {0, 0},
                            Vector2 size = {100, 100}) {
        GameObject* go = CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    Image* MakeImage(Component* parent, const std::string& name, Vector2 position = {0, 0},
                     Vector2 size = {100, 100}) {
        return MakeNode(parent, name, position, size)->gameObject()->AddComponent<Image>();
    }
    Button* MakeButton(Component* parent, const std::string& name, Vector2 position, Vector2 size,
                       int* clicks) {
        Image* image = MakeImage(parent, name, position, size);
        auto* button = image->gameObject()->AddComponent<Button>();
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    static void StretchFull(RectTransform* rt) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }

    void Pointer(PointerEvent::Type type, Vector2 screen) {
        engine.GetInput().Queue({type, screen, 0});
        Step();
    }
    void Down(Vector2 p) { Pointer(PointerEvent::Type::Down, p); }
    void MoveTo(Vector2 p) { Pointer(PointerEvent::Type::Move, p); }
    void Up(Vector2 p) { Pointer(PointerEvent::Type::Up, p); }
    void Tap(Vector2 p) {
        Down(p);
        Up(p);
    }
    // Press at `from`, move to `to` in `steps` frames, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        Down(from);
        for (int i = 1; i <= steps; ++i) MoveTo(glm::mix(from, to, float(i) / float(steps)));
        Up(to);
    }

    Engine engine;
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr) {
        return engine.CreateGameObject(name, parent);
    }
};

}  // namespace eng::test
