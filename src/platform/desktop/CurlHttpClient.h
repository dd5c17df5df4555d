#pragma once

#include <atomic>
#include <string>

#include "platform/api/IHttpClient.h"

namespace eng {

// HTTP over libcurl with the settings every outside call needs: connect and total timeouts, no
// signals (safe on worker threads), a response size cap, https only (plain http only to the
// loopback address, and only when allowed, for tests), peer and host verification on. Redirects
// are followed here, hop by hop, each one held to the same address rule as the first request,
// and only when the request allows them.
class CurlHttpClient : public IHttpClient {
public:
    struct Options {
        bool allowLoopbackHttp = false;
    };

    CurlHttpClient() : CurlHttpClient(Options{}) {}
    explicit CurlHttpClient(Options options);

    HttpResponse Send(const HttpRequest& request) override;

    // Aborts transfers in progress (within a few tens of milliseconds, whatever the server does)
    // and refuses new ones. The game calls it when it quits, before the services that use this
    // client join their workers.
    void CancelAll() { cancelled = true; }

    // libcurl's process-wide set-up; runs once, on the first call (before any worker starts).
    static void GlobalInit();
    static bool IsLoopbackHost(const std::string& host);

private:
    // One request without redirects; a 3xx leaves its target in `location`.
    HttpResponse SendOnce(const HttpRequest& request, std::string& location);
    bool Refuse(const std::string& url, std::string& scheme, std::string& error) const;

    Options options;
    std::atomic<bool> cancelled{false};
};

}  // namespace eng
