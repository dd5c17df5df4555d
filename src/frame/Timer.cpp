/*
 * Runs a task once after a delay by wrapping the wait and the task in a small routine started on a
 * host component. Both entry points test the host first and differ only in the wait they build,
 * scaled or real seconds.
 */
#include "frame/Timer.h"

#include <memory>

#include "frame/Yielders.h"
#include "platform/core/GameObject.h"

namespace {

// Wait, then run the task once.
class DelayedTask : public eng::Routine {
public:
    DelayedTask(eng::Yield waitFor, Timer::Task run)
        : wait(std::move(waitFor)), task(std::move(run)) {}

    eng::Yield Step() override {
        // The first step hands back the wait; the next one runs the task and ends the routine.
        if (!waited) {
            waited = true;
            return wait;
        }
        // Calling an empty std::function would throw, so it is skipped.
        if (task) task();
        return eng::Yield::Done();
    }

private:
    eng::Yield wait;
    Timer::Task task;
    bool waited = false;
};

bool CanHost(const eng::Component* host) {
    return host != nullptr && !host->IsDestroying() && host->gameObject() != nullptr &&
           host->gameObject()->IsActiveSelf() && !host->gameObject()->IsDestroying();
}

}  // namespace

eng::RoutineHandle Timer::Schedule(eng::Component* host, float delay, Task task) {
    if (!CanHost(host)) return {};
    return host->StartRoutine(std::make_unique<DelayedTask>(Yielders::Get(delay), std::move(task)));
}

eng::RoutineHandle Timer::SchedulePro(eng::Component* host, float delay, Task task) {
    if (!CanHost(host)) return {};
    return host->StartRoutine(
        std::make_unique<DelayedTask>(eng::Yield::RealSeconds(delay), std::move(task)));
}
