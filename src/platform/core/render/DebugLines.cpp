/*
 * Keeps one line store per engine, created on first use, and ages it by the time callers pass in.
 * Debug::DrawLine adds at the engine's unscaled time, so Live needs times from the same clock;
 * without a current engine the call does nothing.
 */
#include "platform/core/render/DebugLines.h"

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"

namespace eng {

DebugLines& DebugLines::Of(Engine& engine) {
    if (DebugLines* existing = engine.Services().Get<DebugLines>()) return *existing;
    auto created = std::make_shared<DebugLines>();
    engine.Services().Set<DebugLines>(created);
    return *created;
}

void DebugLines::Add(Vector3 from, Vector3 to, Color color, float duration, double now) {
    // A one-frame line (duration 0) still lasts until the frame after it was drawn.
    const double life = std::max(0.0, static_cast<double>(duration));
    lines.push_back({from, to, color, now + std::max(life, 1e-6)});
    if (lines.size() > kMaxLines) {
        // Expired lines go first, so live ones are cut only if the list is still too long.
        DropExpired(now);
        if (lines.size() > kMaxLines)
            lines.erase(lines.begin(),
                        lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - kMaxLines));
    }
}

const std::vector<DebugLines::Line>& DebugLines::Live(double now) {
    // Lines added since a sweep at this same time expire after it, so a second sweep would find
    // nothing.
    if (now != lastDrop) DropExpired(now);
    return lines;
}

void DebugLines::DropExpired(double now) {
    lastDrop = now;
    std::erase_if(lines, [now](const Line& l) { return l.expires <= now; });
}

namespace Debug {

void DrawLine(Vector3 from, Vector3 to, Color color, float duration) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    DebugLines::Of(*engine).Add(from, to, color, duration, engine->GetTime().unscaledTime);
}

}  // namespace Debug

}  // namespace eng
