/*
 * Turns the last frame's figures into a small draw list: a dark translucent panel with rows of
 * white text over it. Build asks Lines for the strings, measures them to size the panel, then adds
 * the background, the text rows and one canvas that spans them. The returned list is a member, so
 * the next Build overwrites what an earlier caller still holds by reference.
 */
#include "platform/desktop/StatsOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/TextLayout.h"

namespace eng {

// Null metrics fall back to the headless ones, because Build dereferences fonts without a check.
StatsOverlay::StatsOverlay(std::shared_ptr<const IFontMetrics> metrics)
    : fonts(metrics ? std::move(metrics) : std::make_shared<HeadlessFontMetrics>()) {}

std::vector<std::string> StatsOverlay::Lines(double frameSeconds, const RenderStats& stats) {
    char buffer[96];
    std::vector<std::string> lines;
    const double ms = frameSeconds * 1000.0;
    // A frame time of zero shows 0 fps instead of dividing by zero; 0.0167 s gives "16.7 ms  60
    // fps".
    std::snprintf(buffer, sizeof buffer, "%.1f ms  %.0f fps", ms, ms > 0 ? 1000.0 / ms : 0.0);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "3D %d%%  %d x %d",
                  static_cast<int>(std::lround(stats.sceneScale * 100)), stats.sceneWidth,
                  stats.sceneHeight);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "%d draw calls", stats.drawCalls);
    lines.emplace_back(buffer);
    // From 10000 up the count is shortened, so 12345 reads "12.3k triangles" while 9999 stays in
    // full.
    if (stats.triangles >= 10000)
        std::snprintf(buffer, sizeof buffer, "%.1fk triangles", stats.triangles / 1000.0);
    else
        std::snprintf(buffer, sizeof buffer, "%lld triangles",
                      static_cast<long long>(stats.triangles));
    lines.emplace_back(buffer);
    return lines;
}

const UiDrawList& StatsOverlay::Build(int width, int height, double frameSeconds,
                                      const RenderStats& stats) {
    list.items.clear();
    list.canvases.clear();
    list.screen = {static_cast<float>(width), static_cast<float>(height)};
    const std::vector<std::string> lines = Lines(frameSeconds, stats);
    // The 12-pixel floor takes over in windows lower than 768 pixels.
    const float size = std::max(12.0f, height / 64.0f);
    const float pad = size * 0.4f, lineHeight = size * 1.25f;
    float textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, MeasureTextWidth(line, {}, size, *fonts));
    // On the left edge, just under the row of buttons the screens keep along the top (settings,
    // home, money: that row ends a tenth of the height down), and above the shop buttons the
    // home screen keeps at mid-height, so the panel hides no control a player reaches for.
    const float panelHeight = lineHeight * lines.size() + pad * 2;
    const float top = height * kTopRowShare;
    // With y pointing up, the panel hangs down from its top edge: at height 1280 and four lines,
    // size is 20, panelHeight 116, top 153.6 and y 1010.4.
    const Rect panel{pad, height - top - panelHeight, textWidth + pad * 2, panelHeight};

    UiDrawItem back;
    back.kind = UiDrawKind::Image;
    back.localRect = back.bounds = panel;
    back.corners[0] = {panel.x, panel.y};
    back.corners[1] = {panel.XMax(), panel.y};
    back.corners[2] = {panel.XMax(), panel.YMax()};
    back.corners[3] = {panel.x, panel.YMax()};
    back.color = Color(0, 0, 0, 0.6f);
    // Goes in before the text so that the rows are drawn over it.
    list.items.push_back(std::move(back));

    for (size_t i = 0; i < lines.size(); ++i) {
        UiDrawItem item;
        item.kind = UiDrawKind::Text;
        // Row 0 is the highest; i + 1 because a rect's y is its lower edge.
        const Rect r{panel.x + pad, panel.YMax() - pad - lineHeight * (i + 1), textWidth + pad,
                     lineHeight};
        item.localRect = item.bounds = r;
        item.text = lines[i];
        item.fontSize = size;
        item.alignment = TextAnchor::MiddleLeft;
        item.color = Color(1, 1, 1, 1);
        TextLayoutSettings settings;
        settings.fontSize = size;
        settings.alignment = TextAnchor::MiddleLeft;
        settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        TextLayoutResult layout;
        LayoutText(item.text, settings, r, *fonts, layout);
        item.lines = std::move(layout.lines);
        list.items.push_back(std::move(item));
    }
    UiDrawCanvas canvas;
    // Counted after the last push, so the canvas takes in the background and every row.
    canvas.count = list.items.size();
    list.canvases.push_back(canvas);
    return list;
}

}  // namespace eng
