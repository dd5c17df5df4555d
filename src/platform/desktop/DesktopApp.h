#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/DynamicResolution.h"
#include "platform/desktop/FontAtlas.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/SpriteRegistry.h"

namespace eng {

class Engine;
class AdOverlay;
class ReplayRecorder;
class StatsOverlay;

struct DesktopOptions {
    int width = 540;  // window size in SDL window units; portrait by default
    int height = 960;
    std::string title = "Sumball";
    bool vsync = true;
    // Frame cap when the game sets no target frame rate (vsync usually holds frames first).
    int maxFramesPerSecond = 60;
    bool hidden = false;  // no window on screen (screenshots, tests, benchmarks)
    bool highDpi = true;
    std::string dataFolder;  // sprites are read from its "sprites" folder
    // The 3D pass follows what frames cost (see DynamicResolution); off, it stays at whatever
    // Resolution() is told.
    bool dynamicResolution = true;
    bool showStats = false;  // frame time, 3D scale, draw calls and triangles in a corner
};

// The SDL window, its OpenGL 3.3 core context and the loop that drives an engine in real time:
// events → input → engine tick (the renderer draws in the tick's render phase) → swap → frame
// cap. Window focus loss or minimising is the app going to the background (pause on, focus
// off); coming back undoes it; closing the window is quit.
//
// What a frame cost sets the 3D pass's resolution for the next ones: on a software rasteriser
// the time from one frame's start to the next (less the frame cap's waits), since the same
// processor does all the drawing; on a GPU the time its timer queries give, since only its
// pixel work gets cheaper at a lower resolution (a vsync wait is not a cost).
class DesktopApp {
public:
    explicit DesktopApp(Engine& engine);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window and the renderer and hands the engine the real font metrics and sprite
    // sizes. False with the reason (no video device, no OpenGL 3.3) on failure.
    bool Open(const DesktopOptions& options, std::string& error);

    // Runs until quit. With frameLimit > 0 stops after that many frames, each stepped by
    // fixedDelta when it is > 0 (reproducible screenshots) or by the real time otherwise.
    // Every way out ends with the engine's application-quit notification.
    void Run(int frameLimit = 0, float fixedDelta = 0.0f);
    // One frame; false once the app should stop.
    bool Frame(float delta);

    // Routes one SDL event (input, window and quit events).
    void HandleEvent(const SDL_Event& event);
    bool QuitRequested() const { return quit; }
    bool InBackground() const { return background; }

    void SetEscapeHandler(std::function<void()> handler) {
        input->SetEscapeHandler(std::move(handler));
    }
    // A recording: what reaches the game between ticks (focus, typed text) is noted, and each
    // frame is written right before the engine ticks. Null stops it.
    void SetRecorder(ReplayRecorder* recorder) { replayRecorder = recorder; }
    // A replay: window input is ignored (closing the window still stops it) and the engine's
    // screen is left to the replay instead of following the window. Call before Open.
    void SetReplaying(bool replaying) { replayingInput = replaying; }
    // Draws the advert overlay over every frame and hands it the pointer first (call after Open).
    void SetAdOverlay(std::shared_ptr<AdOverlay> overlay);
    bool SaveScreenshot(const std::string& file, std::string& error) const;
    // Called after each frame is drawn and before it is shown (the moment to read it back).
    void SetBeforeSwap(std::function<void()> hook) { beforeSwap = std::move(hook); }

    int DrawableWidth() const { return drawableWidth; }
    int DrawableHeight() const { return drawableHeight; }
    GlRenderer& Renderer() { return *renderer; }
    // The scale of the 3D pass: measured from frame costs, or forced (screenshots, tests).
    DynamicResolution& Resolution() { return resolution; }
    // The time between frames as the stats corner shows it (smoothed), in seconds.
    double SmoothedFrameSeconds() const { return smoothedFrameSeconds; }
    SdlInput& Input() { return *input; }
    FontAtlas& Fonts() { return *fonts; }
    // The font as shared metrics, null when no font file could be loaded.
    std::shared_ptr<const IFontMetrics> FontsShared() const {
        return fonts && fonts->IsLoaded() ? fonts : nullptr;
    }
    SpriteRegistry& Sprites() { return *sprites; }
    SDL_Window* Window() const { return window; }
    // Seconds from Open to the end of the first swapped frame.
    double StartupSeconds() const { return startupSeconds; }

private:
    void UpdateSizes();
    void MeasureFrame(uint64_t now);
    void SetBackground(bool value);

    Engine& engine;
    DesktopOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
    std::shared_ptr<FontAtlas> fonts;
    std::unique_ptr<SpriteRegistry> sprites;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SdlInput> input;
    int drawableWidth = 0, drawableHeight = 0;
    bool quit = false;
    bool background = false;
    ReplayRecorder* replayRecorder = nullptr;
    bool replayingInput = false;
    uint64_t openedAt = 0;
    double startupSeconds = 0;
    int64_t framesShown = 0;
    std::array<void*, 2> frameFences{};  // GL fence syncs of the frames in flight
    std::function<void()> beforeSwap;
    std::shared_ptr<AdOverlay> adOverlay;
    std::unique_ptr<StatsOverlay> statsOverlay;
    DynamicResolution resolution;
    uint64_t lastFrameStart = 0;
    double idleSeconds = 0;  // the frame cap's waits since the last frame started
    double smoothedFrameSeconds = 0;
};

}  // namespace eng
