// A small headless demo of the engine layer: a ball rides a Catmull-Rom path tween at constant
// speed through a trigger gate, and we print what happened, frame by frame where it matters.
#include <cstdio>
#include <string>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Tween.h"

namespace {

// Sets up a gate and a ball, starts a path tween on the ball, then steps the engine by hand in
// fixed 1/60 s ticks. The trigger callbacks print as the ticks run, and the tween's completion
// callback sets the flag that ends the loop. The exit code is 0 only if that flag was set.
class GateReporter : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override { Report("enters", other); }
    void OnTriggerExit(eng::Collider& other) override { Report("leaves", other); }

private:
    void Report(const char* what, eng::Collider& other) {
        const eng::Vector3 p = other.transform()->GetPosition();
        std::printf("  t=%.2fs  %s %s the gate at (%.2f, %.2f, %.2f)\n",
                    eng::Time::TimeSinceStart(), other.gameObject()->GetName().c_str(), what, p.x,
                    p.y, p.z);
    }
};

}  // namespace

int main() {
    eng::Engine engine;

    eng::GameObject* gate = engine.CreateGameObject("Gate");
    gate->transform()->SetPosition({2.0f, 0.0f, 20.0f});
    gate->AddComponent<eng::BoxCollider>()->SetSize({6.0f, 3.0f, 0.5f});
    gate->AddComponent<GateReporter>();

    eng::GameObject* ball = engine.CreateGameObject("Ball");
    ball->SetTag("Player Ball");
    ball->AddComponent<eng::Rigidbody>();
    ball->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);

    const std::vector<eng::Vector3> road = {{0, 0, 10}, {3, 0, 20}, {0, 0, 30}, {0, 0, 40}};
    bool arrived = false;
    // With SetSpeedBased, 15.0f is a speed in units per second, not a duration. One tick moves the
    // ball about 0.25 units, less than the gate's 0.5 thickness.
    eng::TweenHandle ride =
        eng::Tweens::Path(ball->transform(), road, 15.0f, eng::PathType::CatmullRom, 10)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f)
            .OnComplete([&] { arrived = true; });

    std::printf("engine demo: a ball rolls a %zu-point road at 15 units/s\n", road.size() + 1);
    int frames = 0;
    // The cap of 1800 ticks, 30 s of game time, ends the run even if the tween never completes;
    // main then returns 1.
    while (!arrived && frames < 60 * 30) {
        engine.Tick(1.0f / 60.0f);
        ++frames;
        if (frames == 1)
            std::printf("  road length %.2f units, so about %.2f s\n", ride.PathLength(),
                        ride.PathLength() / 15.0f);
    }
    const eng::Vector3 end = ball->transform()->GetPosition();
    std::printf("  arrived after %d frames (%.2f s of game time) at (%.2f, %.2f, %.2f)\n", frames,
                engine.GetTime().time, end.x, end.y, end.z);
    return arrived ? 0 : 1;
}
