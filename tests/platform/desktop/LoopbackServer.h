#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A plain-http server on 127.0.0.1 for tests of the outside services. Register handlers on
// `server` before Start(). Handlers that stall wait on Stall() until the test ends.
class LoopbackServer {
public:
    httplib::Server server;

    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }

    void Start() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        Release();
        if (thread.joinable()) {
            server.stop();
            thread.join();
        }
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Lets stalled handlers (and any that stall later) go on.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        release.notify_all();
    }
    // Blocks a handler until the test releases it or the server stops (or `limit` passes).
    void Stall(std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
        std::unique_lock<std::mutex> lock(mutex);
        release.wait_for(lock, limit, [this] { return released; });
    }

    int port = 0;

private:
    std::thread thread;
    std::mutex mutex;
    std::condition_variable release;
    bool released = false;
};
