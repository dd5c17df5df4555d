// A small headless demo of the engine layer: a ball rides a path tween through a trigger gate.
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

int main() {
    eng::Engine engine;
    eng::GameObject* ball = engine.CreateGameObject("Ball");
    for (int frame = 0; frame < 60; ++frame) engine.Tick(1.0f / 60.0f);
    std::printf("engine demo: %lld frames, %.2f s of game time, ball at z=%.2f\n",
                static_cast<long long>(engine.GetTime().frameCount), engine.GetTime().time,
                ball->transform()->GetPosition().z);
    return 0;
}
