#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/api/IHttpClient.h"

namespace eng {

class Engine;

// Takes over when the answers reach the game: a recording holds each answer to hand it over
// right before a frame it notes; a replay gives the answers of its file and nothing is sent.
class HttpAnswerGate {
public:
    virtual ~HttpAnswerGate() = default;
    // True when the gate answers every request itself and nothing may be sent.
    virtual bool Scripted() const = 0;
    // A scripted gate: request `number` was made; `onAnswer` is the game's to call later.
    virtual void Expect(int64_t number, std::function<void(const HttpResponse&)> onAnswer) = 0;
    // A recording gate: the answer to request `number` arrived (on a worker thread).
    virtual void Arrived(int64_t number, HttpResponse response,
                         std::function<void(const HttpResponse&)> onAnswer) = 0;
};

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
    // From now on the gate decides when answers reach the game (requests are numbered from 0).
    void SetGate(std::shared_ptr<HttpAnswerGate> answerGate) { gate = std::move(answerGate); }
    // Workers not yet joined.
    size_t Pending() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void ReapFinished();

    std::vector<Worker> workers;  // main thread only
    std::shared_ptr<HttpAnswerGate> gate;
    int64_t requests = 0;
};

}  // namespace eng
