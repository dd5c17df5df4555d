#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

// Delayed tasks. A task is a waiting routine on its host, so it dies with the host: switching
// the host off or destroying it before the wait ends drops the task for good.
class Timer {
public:
    using Task = std::function<void()>;

    // Runs `task` once after `delay` seconds of scaled game time. An empty handle (nothing
    // scheduled) when the host is missing, being destroyed, or switched off itself.
    static eng::RoutineHandle Schedule(eng::Component* host, float delay, Task task);
    // The same in real time: completes while the game is paused.
    static eng::RoutineHandle SchedulePro(eng::Component* host, float delay, Task task);
};
