#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/api/IHttpClient.h"

namespace eng {

class Engine;

// Sends one HTTP request on a worker thread and hands the answer to the main thread through the
// MainThreadQueue, so a game component can wait for an outside service without blocking a frame
// and without sharing anything with the worker. Held in the engine's services: destroying the
// engine joins the workers still waiting for an answer (bounded by their requests' timeouts).
class AsyncHttp {
public:
    static AsyncHttp& Of(Engine& engine);

    AsyncHttp() = default;
    ~AsyncHttp();
    AsyncHttp(const AsyncHttp&) = delete;
    AsyncHttp& operator=(const AsyncHttp&) = delete;

    // `onAnswer` runs on the main thread at the start of a later frame. The callback must not
    // hold raw pointers to engine objects (see MainThreadQueue).
    void Send(std::shared_ptr<IHttpClient> client, HttpRequest request,
              std::function<void(const HttpResponse&)> onAnswer);
    // Workers not yet joined.
    size_t Pending() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void ReapFinished();

    std::vector<Worker> workers;  // main thread only
};

}  // namespace eng
