#pragma once

#include <cstddef>
#include <functional>

namespace eng {

// Hands work from worker threads (HTTP answers, service callbacks) to the main thread. The
// engine drains it at the start of each frame, so game state is only ever touched there.
//
// Posted work must not hold raw pointers to engine objects: capture a Ref<T> and re-check it
// when the task runs, since the object may be gone (or belong to an older engine) by then.
class MainThreadQueue {
public:
    // Thread-safe; callable from any thread.
    static void Post(std::function<void()> task);
    // Runs the tasks posted before the call, in posting order. Tasks posted while draining wait
    // for the next drain, so a task that re-posts itself cannot stall the frame. Main thread only.
    static size_t Drain();
    // Drops every pending task (a test or an engine that starts from scratch).
    static void Clear();
    static size_t Pending();
};

}  // namespace eng
