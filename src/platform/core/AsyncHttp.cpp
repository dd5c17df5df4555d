/*
 * Runs HTTP requests on worker threads and returns each answer by one of three routes. A scripted
 * gate takes the callback and nothing is sent, a recording gate gets the answer through Arrived,
 * and without a gate the answer is posted to the MainThreadQueue. Finished threads are joined at
 * the next Send, the rest in the destructor.
 */
#include "platform/core/AsyncHttp.h"

#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"

namespace eng {

AsyncHttp& AsyncHttp::Of(Engine& engine) {
    if (AsyncHttp* existing = engine.Services().Get<AsyncHttp>()) return *existing;
    auto created = std::make_shared<AsyncHttp>();
    engine.Services().Set<AsyncHttp>(created);
    return *created;
}

AsyncHttp::~AsyncHttp() {
    // Destroying a joinable std::thread terminates the process, so this blocks until every
    // outstanding request has returned.
    for (Worker& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void AsyncHttp::Send(std::shared_ptr<IHttpClient> client, HttpRequest request,
                     std::function<void(const HttpResponse&)> onAnswer) {
    ReapFinished();
    // Taken before any branch, so scripted requests and those without a client also use up a
    // number.
    const int64_t number = requests++;
    if (gate && gate->Scripted()) {
        gate->Expect(number, std::move(onAnswer));
        return;
    }
    // The callback below holds its own reference to the gate, so a worker can still deliver after
    // SetGate has replaced it.
    if (gate) {
        // Held by the gate, which hands it over on the main thread.
        auto answered = [gate = gate, number,
                         onAnswer = std::move(onAnswer)](HttpResponse response) mutable {
            gate->Arrived(number, std::move(response), std::move(onAnswer));
        };
        if (!client) {
            HttpResponse response;
            response.error = "no HTTP client";
            answered(std::move(response));
            return;
        }
        // Shared between worker and list entry, because the entry itself may move when the vector
        // grows or is compacted.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([client = std::move(client), request = std::move(request),
                            answered = std::move(answered), done]() mutable {
            answered(client->Send(request));
            done->store(true, std::memory_order_release);
        });
        workers.push_back({std::move(thread), std::move(done)});
        return;
    }
    if (!client) {
        // Nothing to wait for (headless): the failure still arrives at a later frame, as an
        // answer would.
        MainThreadQueue::Post([onAnswer = std::move(onAnswer)] {
            HttpResponse response;
            response.error = "no HTTP client";
            if (onAnswer) onAnswer(response);
        });
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([client = std::move(client), request = std::move(request),
                        onAnswer = std::move(onAnswer), done]() mutable {
        HttpResponse response = client->Send(request);
        MainThreadQueue::Post([onAnswer = std::move(onAnswer), response = std::move(response)] {
            if (onAnswer) onAnswer(response);
        });
        // Set last, after the answer is posted. The release pairs with the acquire in
        // ReapFinished, whose join then waits only for the thread to exit.
        done->store(true, std::memory_order_release);
    });
    workers.push_back({std::move(thread), std::move(done)});
}

size_t AsyncHttp::Pending() const {
    return workers.size();
}

void AsyncHttp::ReapFinished() {
    std::erase_if(workers, [](Worker& w) {
        if (!w.done->load(std::memory_order_acquire)) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace eng
