#pragma once

// The real game in a hidden desktop window, started through its loading screen onto the home
// screen, with what the render tests read back: the last frame's pixels, the draw list's texts
// and nodes, and SUMBALL_KEEP_RENDERS=DIR to keep frames as PNGs for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameManager.h"
#include "game/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullNetworkReachability.h"
#include "platform/null/NullStoreReview.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerInput.h"
#include "screens/CanvasHome.h"

struct Rgb {
    float r, g, b;
    float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class GameWindow : public ::testing::Test {
protected:
    struct Start {
        // Draw the loading screen's frames (the shop icons are taken from them) or only tick.
        bool drawWhileLoading = false;
        // Frames on the home screen before the test looks.
        int settleFrames = 60;
        bool dynamicResolution = true;
        int width = 540, height = 960;
    };

    // Skips the test where no GL context can be made.
    void Open(const Start& start) {
        engine.Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
        engine.Services().Set<eng::INetworkReachability>(
            std::make_shared<eng::NullNetworkReachability>());
        engine.Services().Set<eng::IStoreReview>(std::make_shared<eng::NullStoreReview>());
        app = std::make_unique<eng::DesktopApp>(engine);
        eng::DesktopOptions options;
        options.width = start.width;
        options.height = start.height;
        options.hidden = true;
        options.vsync = false;
        options.dynamicResolution = start.dynamicResolution;
        options.dataFolder = SUMBALL_TEST_DATA_DIR;
        std::string error;
        if (!app->Open(options, error)) {
            app.reset();
            GTEST_SKIP() << "no OpenGL context can be made here: " << error;
        }
        ASSERT_TRUE(GameScene::LoadConfig(engine));
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kStartupIndex);
        for (int i = 0; i < 60 * 12 && engine.ActiveSceneIndex() != GameScene::kGameIndex; ++i) {
            if (start.drawWhileLoading)
                app->Frame(1.0f / 60);
            else
                engine.Tick(1.0f / 60);
        }
        ASSERT_EQ(engine.ActiveSceneIndex(), GameScene::kGameIndex);
        Frames(start.settleFrames);
    }

    void Frames(int n) {
        app->SetBeforeSwap([this] {
            pixels = app->Renderer().ReadPixels(app->DrawableWidth(), app->DrawableHeight());
        });
        for (int i = 0; i < n; ++i) app->Frame(1.0f / 60);
    }
    void Keep(const std::string& name) const {
        if (const char* dir = std::getenv("SUMBALL_KEEP_RENDERS")) {
            std::string error;
            app->SaveScreenshot(std::string(dir) + "/" + name + ".png", error);
        }
    }
    Rgb At(int x, int y) const {
        const int w = app->DrawableWidth(), h = app->DrawableHeight();
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // The share of a rect's pixels that differ clearly from its first one: glyphs on a plain
    // backing make a clear share of them differ.
    float Busy(const eng::Rect& r) const {
        Rgb first = At(static_cast<int>(r.x), static_cast<int>(r.y));
        int hits = 0, total = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                Rgb c = At(x, y);
                ++total;
                hits +=
                    std::fabs(c.r - first.r) + std::fabs(c.g - first.g) + std::fabs(c.b - first.b) >
                    0.3f;
            }
        return total ? static_cast<float>(hits) / total : 0.0f;
    }
    float MeanLuma(const eng::Rect& r) const {
        float sum = 0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x, ++n)
                sum += At(x, y).Luma();
        return n ? sum / n : 0.0f;
    }
    const eng::UiDrawItem* Node(const eng::GameObject* go) {
        return go ? eng::UiSystem::Of(engine).BuildDrawList().FindNode(go->GetId()) : nullptr;
    }
    const eng::UiDrawItem* Drawn(const std::string& text) {
        return eng::UiSystem::Of(engine).BuildDrawList().FindText(text);
    }
    template <class T>
    T* Screen() {
        auto found = engine.FindObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }

    eng::Engine engine;
    std::unique_ptr<eng::DesktopApp> app;
    std::vector<uint8_t> pixels;
};
