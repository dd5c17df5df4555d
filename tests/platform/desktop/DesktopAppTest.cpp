#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopApp.h"

namespace eng {
namespace {

class QuitCounter : public Component {
public:
    explicit QuitCounter(int* counter) : count(counter) {}
    void OnApplicationQuit() override { ++*count; }

private:
    int* count;
};

// However the desktop loop ends, the game hears one application-quit (that is where it saves
// the player's record): a closed window, the game's own quit, or the frame limit a screenshot
// run stops at.
TEST(DesktopAppRun, EveryWayOutSendsTheQuitNotificationOnce) {
    enum class End { FrameLimit, WindowClosed, GameQuits };
    for (End end : {End::FrameLimit, End::WindowClosed, End::GameQuits}) {
        SCOPED_TRACE(static_cast<int>(end));
        Engine engine;
        DesktopApp app(engine);
        DesktopOptions options;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        if (!app.Open(options, error)) GTEST_SKIP() << "no OpenGL context here: " << error;
        int quits = 0;
        engine.CreateGameObject("Listener")->AddComponent<QuitCounter>(&quits);
        int frame = 0;
        app.SetBeforeSwap([&] {
            if (++frame != 2) return;
            if (end == End::WindowClosed) {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            } else if (end == End::GameQuits) {
                engine.RequestQuit();
            }
        });
        app.Run(end == End::FrameLimit ? 3 : 100, 1.0f / 60.0f);
        EXPECT_EQ(quits, 1);
        EXPECT_LE(frame, 3);
    }
}

}  // namespace
}  // namespace eng
