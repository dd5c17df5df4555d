#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
    std::string method = "GET";  // GET, POST or HEAD
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    // Answers longer than this are cut off and reported as a failure, never truncated silently.
    size_t maxResponseBytes = 1 << 20;
    // Off: a 3xx answer comes back as it is (not Ok). Uploads turn this off: a redirected POST
    // arrives elsewhere as a GET, and its 2xx says nothing about the records.
    bool followRedirects = true;
};

struct HttpResponse {
    bool transportOk = false;  // a complete answer arrived (any status)
    long status = 0;
    std::string body;
    std::string error;  // why the transfer failed, or empty
    bool Ok() const { return transportOk && status >= 200 && status < 300; }
};

// Blocking HTTP client. Call it from worker threads only: a transfer may take up to the request's
// total timeout.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual HttpResponse Send(const HttpRequest& request) = 0;
};

}  // namespace eng
