#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace eng {

class Engine;

// Overlay lines that authoring tools draw into the world (a road's cross lines, a curve and its
// handles). The desktop renderer draws the live ones over the scene every frame; headless they
// are only kept, so a tool behaves the same in a test. A line lives for its duration in real
// seconds (0: one frame). Held in the engine's services, so every engine starts with none.
class DebugLines {
public:
    struct Line {
        Vector3 from, to;
        Color color;
        double expires = 0.0;  // real time at which it goes
    };

    // Lines kept at most; past it the oldest go first, so a tool drawing every frame for a long
    // ride cannot grow without end.
    static constexpr size_t kMaxLines = 65536;

    static DebugLines& Of(Engine& engine);

    void Add(Vector3 from, Vector3 to, Color color, float duration, double now);
    // The lines alive at `now`, after dropping the ones gone.
    const std::vector<Line>& Live(double now);
    const std::vector<Line>& All() const { return lines; }
    void Clear() { lines.clear(); }

private:
    void DropExpired(double now);

    std::vector<Line> lines;
    double lastDrop = -1.0;
};

// On the current engine, at its real time.
namespace Debug {
void DrawLine(Vector3 from, Vector3 to, Color color = Color::white, float duration = 0.0f);
}  // namespace Debug

}  // namespace eng
