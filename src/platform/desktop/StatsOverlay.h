#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/GlRenderer.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

// What the renderer did for the last frame, on the window's left edge below the top row of
// buttons (`sumball --stats`): the frame time, the share of the window's resolution the 3D pass
// is drawn at, draw calls and triangles, so that a player who finds the game slow can say what
// they see. Works in drawable pixels, origin bottom-left, and is sized from the window's height.
class StatsOverlay {
public:
    explicit StatsOverlay(std::shared_ptr<const IFontMetrics> metrics);

    // The lines shown for these figures (frameSeconds: the smoothed time between frames).
    static std::vector<std::string> Lines(double frameSeconds, const RenderStats& stats);
    const UiDrawList& Build(int width, int height, double frameSeconds, const RenderStats& stats);

    // Share of the window's height left free at the top for the screens' corner buttons.
    static constexpr float kTopRowShare = 0.12f;

private:
    std::shared_ptr<const IFontMetrics> fonts;
    UiDrawList list;
};

}  // namespace eng
