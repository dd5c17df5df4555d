#pragma once

#include <atomic>
#include <string>

#include "platform/api/IHttpClient.h"

namespace eng {

// HTTP over libcurl with the settings every outside call needs: connect and total timeouts, no
// signals (safe on worker threads), a response size cap, https only (plain http only to the
// loopback address, and only when allowed, for tests), redirects only to https, peer and host
// verification on.
class CurlHttpClient : public IHttpClient {
public:
    struct Options {
        bool allowLoopbackHttp = false;
    };

    CurlHttpClient() : CurlHttpClient(Options{}) {}
    explicit CurlHttpClient(Options options);

    HttpResponse Send(const HttpRequest& request) override;

    // Aborts transfers in progress and refuses new ones (shutdown of the owning service).
    void CancelAll() { cancelled = true; }

    // libcurl's process-wide set-up; runs once, on the first call (before any worker starts).
    static void GlobalInit();
    static bool IsLoopbackHost(const std::string& host);

private:
    Options options;
    std::atomic<bool> cancelled{false};
};

}  // namespace eng
