#pragma once

namespace eng {

class Engine;

// A small runner scene that exercises every part of the renderer with no game code: a curved
// road strip with edges, a rolling ball with its trail and number label, orbs sharing one
// material, obstacles, tinted glass gates with sign labels, a spark burst, sky and fog, and a
// screen UI with a title, a panel, an icon and Chinese text. The sumball app shows it until the
// game's scenes exist, the render tests check it and the benchmarks time it (busy: many more
// objects, as on a crowded stretch of a level).
struct RenderDemoOptions {
    bool busy = false;
    bool animate = true;  // false keeps the ball at the start (tests)
};

void BuildRenderDemoScene(Engine& engine, const RenderDemoOptions& options = {});

}  // namespace eng
