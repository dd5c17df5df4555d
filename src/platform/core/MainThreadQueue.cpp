#include "platform/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

#include "platform/core/ProcessState.h"

namespace eng {

namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gTasks;
// Work posted for an engine that is gone has nobody to run it: a new engine starts with none.
[[maybe_unused]] const bool kTasksKept =
    ProcessState::Register("eng::MainThreadQueue tasks", [] { MainThreadQueue::Clear(); });
}  // namespace

void MainThreadQueue::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(gMutex);
    gTasks.push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        batch.swap(gTasks);
    }
    for (auto& task : batch) task();
    return batch.size();
}

void MainThreadQueue::Clear() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        dropped.swap(gTasks);
    }
    // Destroyed outside the lock: a capture's destructor may post again.
}

size_t MainThreadQueue::Pending() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gTasks.size();
}

}  // namespace eng
