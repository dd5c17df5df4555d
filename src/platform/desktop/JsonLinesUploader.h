#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/api/IHttpClient.h"
#include "platform/desktop/JsonLinesFile.h"

namespace eng {

// Posts the unconfirmed records of a JsonLinesFile to a collector in batches, on its own thread.
// A batch counts as received only on a 2xx answer; until then it stays in the file and is sent
// again after a delay that doubles with every failure (up to maxRetryDelaySeconds).
//
// Body: {"stream": <name>, "records": [<record>, ...]}.
class JsonLinesUploader {
public:
    struct Options {
        double firstRetryDelaySeconds = 2.0;
        double maxRetryDelaySeconds = 300.0;
        double idleCheckSeconds = 30.0;
        size_t maxBatchLines = 200;
        size_t maxBatchBytes = 256 * 1024;
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        // Whether records may leave the machine before SetSendAllowed says so. Until they may,
        // they are only kept in the file.
        bool sendAllowed = true;
    };

    JsonLinesUploader(std::shared_ptr<JsonLinesFile> file, std::shared_ptr<IHttpClient> http,
                      std::string collectorUrl, std::string stream, Options options);
    ~JsonLinesUploader();

    // Something was appended: try to send soon (does not wait).
    void Notify();
    // The player's answer on sharing data: when false nothing is sent (records stay on disk and
    // go once it turns true). A batch already on its way finishes.
    void SetSendAllowed(bool allowed);
    bool SendAllowed() const;
    int FailedAttempts() const;
    int Batches() const;

private:
    void Run();

    std::shared_ptr<JsonLinesFile> file;
    std::shared_ptr<IHttpClient> http;
    std::string url;
    std::string stream;
    Options options;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool pending = true;  // look at the file once at start: records may be left from last time
    bool sendAllowed = true;
    int failures = 0;
    int totalFailures = 0;
    int batches = 0;
    std::thread thread;
};

}  // namespace eng
