/*
 * Posting threads hand jobs to the worker through a deque under one mutex; a condition variable
 * wakes the worker when there is a job to run or it is time to stop.
 */
#include "platform/desktop/BackgroundWorker.h"

namespace eng {

BackgroundWorker::BackgroundWorker() : thread([this] { Run(); }) {}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    thread.join();
}

void BackgroundWorker::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) return;
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void BackgroundWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without the lock, so a job may itself call Post.
        job();
    }
}

}  // namespace eng
