#pragma once

// Whether a screen keeps what it shows in view at a window size: the check the shops and the
// popups share, over every window shape the game opens in.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiSystem.h"
#include "screens/UICanvas.h"

namespace screens_test {

// Phones, a tall phone, a narrow window, tablets both ways, a landscape desktop window.
inline constexpr eng::Vector2 kWindowSizes[] = {{360, 640},  {540, 960},  {1080, 2400}, {480, 1280},
                                                {768, 1024}, {1024, 768}, {1920, 1080}};

inline void SetWindowSize(eng::Engine& engine, eng::Vector2 size) {
    engine.GetScreen().width = static_cast<int>(size.x);
    engine.GetScreen().height = static_cast<int>(size.y);
}

// Everything `screen` draws at the current window size stays on screen and clear of the banner
// advert at the bottom (50 phone points, a point being the smaller of width / 360 and height /
// 640), and no button or text a mask lets through is cut by it. Pictures meant to fill the
// screen (`fills`, by name) are left out. Returns how many pictures were looked at.
inline int ExpectShownWholeAndClearOfTheBanner(eng::Engine& engine, UICanvas& screen,
                                               const std::string& view,
                                               std::initializer_list<const char*> fills) {
    const eng::Vector2 size(static_cast<float>(engine.GetScreen().width),
                            static_cast<float>(engine.GetScreen().height));
    const float banner = 50.0f * std::min(size.x / 360.0f, size.y / 640.0f);
    const eng::UiDrawList& list = eng::UiSystem::Of(engine).BuildDrawList();
    const eng::Canvas* canvas = screen.gameObject()->GetComponent<eng::Canvas>();
    int seen = 0;
    for (const eng::UiDrawCanvas& c : list.canvases) {
        if (c.canvas != canvas->GetId()) continue;
        for (size_t i = c.first; i < c.first + c.count; ++i) {
            const eng::UiDrawItem& item = list.items[i];
            const auto* node = dynamic_cast<eng::GameObject*>(eng::FindObject(item.node));
            const std::string name = node ? node->GetName() : "?";
            if (item.color.a <= 0.001f ||
                std::find(fills.begin(), fills.end(), name) != fills.end())
                continue;
            const std::string where = view + " at " + std::to_string(int(size.x)) + "x" +
                                      std::to_string(int(size.y)) + ": " + name;
            eng::Rect shown = item.bounds;
            if (item.clipped) {
                shown = eng::Intersect(item.bounds, item.clipRect);
                if (shown.width < 1 || shown.height < 1) continue;  // another page
                // What a player taps or reads is whole.
                if (node &&
                    (node->GetComponent<eng::Button>() || node->GetComponent<eng::Text>())) {
                    EXPECT_GE(shown.width + 1, item.bounds.width) << where;
                    EXPECT_GE(shown.height + 1, item.bounds.height) << where;
                }
            }
            ++seen;
            EXPECT_GE(shown.x, -1.0f) << where;
            EXPECT_LE(shown.XMax(), size.x + 1) << where;
            EXPECT_LE(shown.YMax(), size.y + 1) << where;
            EXPECT_GE(shown.y, banner - 1) << where;
        }
    }
    return seen;
}

}  // namespace screens_test
