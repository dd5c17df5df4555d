/*
 * Drains a JsonLinesFile to a collector from a background thread. Run sleeps on a condition
 * variable, then reads, posts and confirms batch after batch until nothing complete is left,
 * sending is disallowed or a post fails. The other methods only change or read flags and counters
 * under the mutex, so they do not wait for the network; the destructor does, as it joins the
 * thread.
 */
#include "platform/desktop/JsonLinesUploader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Log.h"

namespace eng {

// The thread is the last member declared, so the rest is ready when Run starts.
JsonLinesUploader::JsonLinesUploader(std::shared_ptr<JsonLinesFile> lines,
                                     std::shared_ptr<IHttpClient> client, std::string collectorUrl,
                                     std::string streamName, Options opts)
    : file(std::move(lines)),
      http(std::move(client)),
      url(std::move(collectorUrl)),
      stream(std::move(streamName)),
      options(opts),
      sendAllowed(opts.sendAllowed),
      thread([this] { Run(); }) {}

JsonLinesUploader::~JsonLinesUploader() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void JsonLinesUploader::Notify() {
    {
        // Set under the lock, so the flag cannot slip in between the thread's test and its sleep.
        std::lock_guard<std::mutex> lock(mutex);
        pending = true;
    }
    wake.notify_all();
}

void JsonLinesUploader::SetSendAllowed(bool allowed) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        sendAllowed = allowed;
        // Records that piled up while sending was off go without a further Notify, though a
        // running retry delay is still waited out.
        if (allowed) pending = true;
    }
    wake.notify_all();
}

bool JsonLinesUploader::SendAllowed() const {
    std::lock_guard<std::mutex> lock(mutex);
    return sendAllowed;
}

int JsonLinesUploader::FailedAttempts() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Unlike failures, this total is not reset by a success.
    return totalFailures;
}

int JsonLinesUploader::Batches() const {
    std::lock_guard<std::mutex> lock(mutex);
    return batches;
}

void JsonLinesUploader::Run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (failures > 0) {
                // Back off; new records do not cut the wait short, or a busy game would hammer a
                // collector that is down.
                const double delay =
                    std::min(options.maxRetryDelaySeconds,
                             options.firstRetryDelaySeconds * std::pow(2.0, failures - 1));
                // With the default options the waits are 2, 4, 8 seconds and so on; the ninth
                // would be 512 and is capped at 300. Only stopping ends one early.
                if (wake.wait_for(lock, std::chrono::duration<double>(delay),
                                  [this] { return stopping; }))
                    return;
            } else {
                // A timeout also falls through, so the file is looked at now and then even without
                // Notify.
                wake.wait_for(lock, std::chrono::duration<double>(options.idleCheckSeconds),
                              [this] { return stopping || (pending && sendAllowed); });
                if (stopping) return;
            }
            if (!sendAllowed) continue;
            // Cleared before reading: a Notify during the upload sets it again and causes another
            // pass.
            pending = false;
        }
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!sendAllowed || stopping) break;
            }
            auto batch = file->ReadUnconfirmed(options.maxBatchLines, options.maxBatchBytes);
            // Nothing complete was read; a last line without its newline does not move endOffset.
            if (batch.endOffset == file->ConfirmedLength()) break;
            if (batch.lines.empty()) {  // only unreadable lines: nothing to send, skip them
                file->Confirm(batch.endOffset);
                continue;
            }
            // The stream name is quoted and escaped by the JSON library; the lines were checked as
            // JSON and go in as they are.
            std::string body = "{\"stream\":" + nlohmann::json(stream).dump() + ",\"records\":[";
            for (size_t i = 0; i < batch.lines.size(); ++i) {
                if (i) body += ',';
                body += batch.lines[i];
            }
            body += "]}";
            HttpRequest request;
            request.method = "POST";
            request.url = url;
            request.headers = {{"Content-Type", "application/json"}};
            request.body = std::move(body);
            request.connectTimeoutMs = options.connectTimeoutMs;
            request.totalTimeoutMs = options.totalTimeoutMs;
            request.maxResponseBytes = 16 * 1024;
            // A redirected batch would be resent elsewhere as a GET, and its 2xx would cut records
            // nobody received: a 3xx is a failure that keeps them.
            request.followRedirects = false;
            // Sent without the lock, so Notify and SetSendAllowed do not block for the length of a
            // request.
            const HttpResponse response = http->Send(request);
            std::lock_guard<std::mutex> lock(mutex);
            if (response.Ok()) {
                // Delivered is delivered, even on the way out: left unconfirmed it would be sent
                // again by the next run.
                file->Confirm(batch.endOffset);
                failures = 0;
                ++batches;
                if (stopping) return;
                continue;
            }
            if (stopping) return;
            // Only the first failure in a row is logged.
            if (failures == 0)
                Log::Warning("Upload of " + stream + " records failed (" +
                             (response.transportOk ? "status " + std::to_string(response.status)
                                                   : response.error) +
                             "); kept on disk, retrying");
            ++failures;
            ++totalFailures;
            // Back to the outer loop, where failures above zero selects the retry delay.
            break;
        }
    }
}

}  // namespace eng
