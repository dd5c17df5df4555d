/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. Open creates the window,
 * context, fonts, sprites, renderer and input, in that order, and hooks drawing to the engine's
 * render callback; Run then repeats Frame until something ends the loop. A frame times the one
 * before it, passes SDL's events to the app, the selected text field or the input, ticks the
 * engine and swaps. The resolution scale, the fences and the background state carry over between
 * frames. While input is being replayed, live events other than quitting are dropped.
 */
#include "platform/desktop/DesktopApp.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReplaySession.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/StatsOverlay.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace eng {

DesktopApp::DesktopApp(Engine& engineRef) : engine(engineRef) {}

// The render callback captures this, so it is removed first. Fences and anything the renderer
// frees in GL need the context current, so they go before the context, and the context before its
// window. The null checks let this run after an Open that failed halfway.
DesktopApp::~DesktopApp() {
    engine.SetRenderCallback(nullptr);
    if (context) SDL_GL_MakeCurrent(window, context);
    for (void* fence : frameFences)
        if (fence) glDeleteSync(static_cast<GLsync>(fence));
    renderer.reset();
    input.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
#ifdef __GLIBC__
    // The window's buffers and the driver's memory are freed by now, but the allocator
    // keeps the pages for itself; a process that opens another window (the benchmarks, the
    // tests) would carry them into it, about 5 MB at 1080 x 1920.
    malloc_trim(0);
#endif
}

bool DesktopApp::Open(const DesktopOptions& opts, std::string& error) {
    options = opts;
    openedAt = SDL_GetPerformanceCounter();
    SDL_SetMainReady();
    // Touch screens should not also move the mouse pointer of the desktop; we drop those
    // synthetic events anyway, but mouse clicks must not become touches either.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // When the caller already runs SDL video, ownsVideo stays false and the destructor leaves the
    // subsystems up.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start video: ") + SDL_GetError();
            return false;
        }
        ownsVideo = true;
        // A missing gamepad layer is no reason to stop.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("Gamepads are not available: ") + SDL_GetError());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // Needs the context made current above. epoxy gives ten times the major version plus the
    // minor, so 3.3 is 33, and the message takes it apart again with / 10 and % 10.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, this machine offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    fonts = std::make_shared<FontAtlas>();
    std::string fontError;
    if (!fonts->Load(FontAtlas::DefaultFontFiles(), fontError))
        Log::Error("Texts cannot be drawn: " + fontError);
    sprites = std::make_unique<SpriteRegistry>();
    if (!options.dataFolder.empty()) sprites->LoadFolder(options.dataFolder + "/sprites");
    renderer = std::make_unique<GlRenderer>(*fonts, *sprites);
    if (!renderer->Initialize(error)) return false;
    input = std::make_unique<SdlInput>(engine.GetInput());

    UiSystem& ui = UiSystem::Of(engine);
    if (fonts->IsLoaded()) ui.SetFontMetrics(fonts);
    sprites->ForEach([&](const std::string& name, const SpriteImage& image) {
        // Registers the size in units, not pixels: an image of 200 x 100 pixels at 0.5 units per
        // pixel becomes 100 x 50.
        ui.RegisterSpriteSize(name, Vector2(image.width, image.height) * image.unitsPerPixel);
    });
    UpdateSizes();
    if (options.showStats) statsOverlay = std::make_unique<StatsOverlay>(FontsShared());
    engine.SetRenderCallback([this] {
        renderer->SetSceneScale(resolution.Scale());
        renderer->Render(engine, drawableWidth, drawableHeight);
        // The copy keeps the numbers as they stood right after the game's own render, whatever the
        // overlays draw next. The stats are drawn last, over the adverts.
        const RenderStats frameStats = renderer->Stats();
        if (adOverlay)
            renderer->DrawOverlay(engine, adOverlay->Build(drawableWidth, drawableHeight),
                                  drawableWidth, drawableHeight);
        if (statsOverlay)
            renderer->DrawOverlay(engine,
                                  statsOverlay->Build(drawableWidth, drawableHeight,
                                                      smoothedFrameSeconds, frameStats),
                                  drawableWidth, drawableHeight);
    });
    return true;
}

// Needs Open first, which creates the input. The filter holds a bare pointer that adOverlay keeps
// alive, so both are replaced together; a null overlay takes the filter off.
void DesktopApp::SetAdOverlay(std::shared_ptr<AdOverlay> overlay) {
    adOverlay = std::move(overlay);
    AdOverlay* raw = adOverlay.get();
    input->SetPointerFilter(
        raw ? std::function<bool(const PointerEvent&)>(
                  [raw](const PointerEvent& e) { return raw->HandlePointer(e); })
            : nullptr);
}

void DesktopApp::UpdateSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const int oldWidth = drawableWidth, oldHeight = drawableHeight;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    // Falls back to the window's own size, and to 1 where that is zero too, so the sizes passed on
    // are positive.
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        drawableWidth = std::max(1, ww);
        drawableHeight = std::max(1, wh);
    }
    // Another size costs differently: it starts again from full resolution, with the floor of
    // its own size.
    const bool resized = drawableWidth != oldWidth || drawableHeight != oldHeight;
    if (oldWidth && resized) resolution.Reset();
    if (resized) resolution.SetFloor(DynamicResolution::FloorFor(drawableWidth, drawableHeight));
    input->SetSizes(ww, wh, drawableWidth, drawableHeight);
    // In a replay the game's ScreenState is left alone, so resizing the real window does not alter
    // it. The drawable size and the input's sizes above still follow the window.
    if (replayingInput) return;
    ScreenState& screen = engine.GetScreen();
    screen.width = drawableWidth;
    screen.height = drawableHeight;
    float ddpi = 0;
    // Scales SDL's figure by pixels per window unit: 110 for a window 400 units and 800 pixels
    // wide becomes 220. If SDL has no figure, the old dpi stays.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        screen.dpi = ddpi * drawableWidth / std::max(1, ww);
}

void DesktopApp::SetBackground(bool value) {
    // One switch away can arrive as several events, such as focus lost and then minimized. Only
    // the first gets past here, so the game hears each change once.
    if (background == value) return;
    background = value;
    if (replayRecorder) {
        replayRecorder->Note(replay::Focus{!value});
        replayRecorder->Note(replay::Pause{value});
    }
    engine.SendApplicationFocus(!value);
    engine.SendApplicationPause(value);
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        quit = true;
        return;
    }
    if (replayingInput && !(e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
        return;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // A window opened hidden has to keep running, so these events do not pause it.
                if (!options.hidden) SetBackground(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                SetBackground(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateSizes();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            default:
                break;
        }
        return;
    }
    // Typing goes to the focused text field (the tester panel's number field).
    if (EventSystem* events = engine.FindObjectOfType<EventSystem>();
        events && events->GetSelectedGameObject()) {
        // While an object is selected, text, Backspace and Enter stop here and do not reach the
        // input as well. Other events, the key press behind a typed letter among them, go on to
        // it.
        if (e.type == SDL_TEXTINPUT) {
            if (replayRecorder) replayRecorder->Note(replay::Text{e.text.text});
            events->SubmitTextInput(e.text.text);
            return;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) {
            if (replayRecorder) replayRecorder->Note(replay::UiKey{0});
            events->SubmitKey(UiKey::Backspace);
            return;
        }
        if (e.type == SDL_KEYDOWN &&
            (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
            if (replayRecorder) replayRecorder->Note(replay::UiKey{1});
            events->SubmitKey(UiKey::Enter);
            return;
        }
    }
    input->HandleEvent(e);
}

// Called at the start of a frame to time the one before. The interval runs from start to start,
// and idle is the part Run slept away; it is cleared here so that no sleep counts for two frames.
void DesktopApp::MeasureFrame(uint64_t now) {
    const uint64_t last = lastFrameStart;
    lastFrameStart = now;
    const double idle = idleSeconds;
    idleSeconds = 0;
    if (!last) return;
    const double interval =
        static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
    // A new frame weighs one tenth: from 0.016 s, a single frame of 0.036 s moves the average to
    // 0.018 s. The first interval is taken as it is.
    smoothedFrameSeconds =
        smoothedFrameSeconds > 0 ? smoothedFrameSeconds * 0.9 + interval * 0.1 : interval;
    const int fps = engine.GetTime().targetFrameRate > 0 ? engine.GetTime().targetFrameRate
                                                         : options.maxFramesPerSecond;
    resolution.SetBudget(fps > 0 ? 1.0 / fps : 1.0 / 60);
    // A frame after a stay in the background says nothing about what frames cost.
    if (!options.dynamicResolution || background) return;
    // A software rasteriser works on the CPU, so its cost is the interval less the sleep: 33 ms
    // between starts with 20 ms slept makes 13 ms. Otherwise the GPU's own time counts, and a
    // negative value is not reported.
    const double cost = renderer->SoftwareRasteriser() ? interval - idle : renderer->GpuSeconds();
    if (cost >= 0) resolution.Report(cost);
}

bool DesktopApp::Frame(float delta) {
    MeasureFrame(SDL_GetPerformanceCounter());
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // A quit found among the events ends the frame before the tick; one asked for during the tick
    // is caught by the return at the end.
    if (quit || engine.QuitRequested()) return false;
    UpdateSizes();
    if (!replayingInput) input->Update(delta);
    // At most two frames in flight: without a vsync to hold it back (screenshots, a software
    // rasteriser behind on a busy machine) the loop would queue frame after frame in the driver,
    // each holding its binned triangles, and memory would grow with every frame.
    void*& oldest = frameFences[framesShown % frameFences.size()];
    // With two slots, frame 5 finds the fence of frame 3 here. The wait gives up after one second
    // (the limit is in nanoseconds), so a stalled GPU slows the loop without stopping it for good.
    if (oldest) {
        glClientWaitSync(static_cast<GLsync>(oldest), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(oldest));
        oldest = nullptr;
    }
    // Comes after the event loop, so what HandleEvent noted for this frame is recorded ahead of
    // its tick.
    if (replayRecorder) replayRecorder->BeforeTick(delta);
    engine.Tick(delta);
    // A swap leaves the back buffer's contents undefined, so a hook that reads the picture has to
    // run before it.
    if (beforeSwap) beforeSwap();
    SDL_GL_SwapWindow(window);
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (++framesShown == 1)
        startupSeconds = static_cast<double>(SDL_GetPerformanceCounter() - openedAt) /
                         SDL_GetPerformanceFrequency();
    return !(quit || engine.QuitRequested());
}

// A fixedDelta above zero gives every tick the same step and skips the pacing sleep, so frames run
// as fast as they can. Otherwise the step is the real time since the previous round, close to zero
// for the first.
void DesktopApp::Run(int frameLimit, float fixedDelta) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    int frames = 0;
    bool running = true;
    while (running) {
        uint64_t now = SDL_GetPerformanceCounter();
        float delta = fixedDelta > 0 ? fixedDelta : static_cast<float>((now - last) / frequency);
        last = now;
        running = Frame(delta);
        if (frameLimit > 0 && ++frames >= frameLimit) break;
        if (fixedDelta > 0) continue;
        int fps = engine.GetTime().targetFrameRate > 0 ? engine.GetTime().targetFrameRate
                                                       : options.maxFramesPerSecond;
        if (fps > 0) {
            double spent = (SDL_GetPerformanceCounter() - now) / frequency;
            double wait = 1.0 / fps - spent;
            // At 60 fps with 6 ms spent, about 10.7 ms remain and SDL_Delay gets 10, as it takes
            // whole milliseconds. It may sleep longer than asked, so the idle time is measured,
            // not assumed.
            if (wait > 0.0005) {
                const uint64_t before = SDL_GetPerformanceCounter();
                SDL_Delay(static_cast<Uint32>(wait * 1000));
                idleSeconds += (SDL_GetPerformanceCounter() - before) / frequency;
            }
        }
        // In the background the game only waits to come back.
        if (background) SDL_Delay(50);
    }
    // However the loop ended (the window closed, the game asked to quit, the frame limit of a
    // screenshot or a scripted run) the program is about to end: the game hears it as a quit
    // and saves what it keeps, as it does when a player closes the window.
    engine.SendApplicationQuit();
}

bool DesktopApp::SaveScreenshot(const std::string& file, std::string& error) const {
    return renderer->SaveScreenshot(file, drawableWidth, drawableHeight, error);
}

}  // namespace eng
