// Layout, draw list and hit testing of a shop-sized screen: 100 buttons, each an image with an
// icon and a caption (300 widgets), on a 1080 x 1920 portrait screen.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace eng;

struct Screen {
    Engine engine;
    Text* counter = nullptr;

    Screen() {
        GameObject* root = engine.CreateGameObject("AlphabetShop");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        for (int i = 0; i < 100; ++i) {
            GameObject* b =
                engine.CreateGameObject("Button" + std::to_string(i), root->transform());
            auto* rt = b->AddComponent<RectTransform>();
            rt->SetSizeDelta({202, 274});
            rt->SetAnchoredPosition({-400.0f + float(i % 5) * 200, 800.0f - float(i / 5) * 90});
            b->AddComponent<Image>()->sprite = "button_unlock";
            b->AddComponent<Button>();
            GameObject* icon = engine.CreateGameObject("Icon", b->transform());
            auto* irt = icon->AddComponent<RectTransform>();
            irt->SetAnchors({0, 0}, {1, 1});
            irt->SetSizeDelta({-20, -60});
            auto* image = icon->AddComponent<Image>();
            image->sprite = "alpha_" + std::to_string(i % 26);
            image->raycastTarget = false;
            GameObject* caption = engine.CreateGameObject("Caption", b->transform());
            auto* crt = caption->AddComponent<RectTransform>();
            crt->SetAnchors({0, 0}, {1, 0});
            crt->SetSizeDelta({0, 50});
            crt->SetPivot({0.5f, 0});
            auto* text = caption->AddComponent<Text>();
            text->text = "角色 " + std::to_string(i + 1);
            text->fontSize = 36;
            text->alignment = TextAnchor::MiddleCenter;
            text->raycastTarget = false;
            if (i == 0) counter = text;
        }
        UiSystem::Of(engine).BuildDrawList();
    }
};

// A frame in which one label changes (the money counter ticking), the rest is as before.
void BM_UiLayoutAndDrawList300(benchmark::State& state) {
    Screen screen;
    UiSystem& ui = UiSystem::Of(screen.engine);
    int n = 0;
    for (auto _ : state) {
        screen.counter->text = std::to_string(++n) + " $";
        const UiDrawList& list = ui.BuildDrawList();
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(ui.BuildDrawList().items.size());
}
BENCHMARK(BM_UiLayoutAndDrawList300)->Unit(benchmark::kMicrosecond);

// The same after a resize: every text is laid out again.
void BM_UiResizeRelayout300(benchmark::State& state) {
    Screen screen;
    UiSystem& ui = UiSystem::Of(screen.engine);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        screen.engine.GetScreen().width = wide ? 1200 : 1080;
        benchmark::DoNotOptimize(ui.BuildDrawList().items.data());
    }
}
BENCHMARK(BM_UiResizeRelayout300)->Unit(benchmark::kMicrosecond);

// One press: layout, then the topmost target under the pointer.
void BM_UiRaycast300(benchmark::State& state) {
    Screen screen;
    UiSystem& ui = UiSystem::Of(screen.engine);
    for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast({540, 960}));
}
BENCHMARK(BM_UiRaycast300)->Unit(benchmark::kMicrosecond);

}  // namespace
