/*
 * Sends HTTP requests over libcurl, with a new easy handle for each hop. Send loops over SendOnce,
 * which checks the address with Refuse, sets up the handle and lets Perform drive it. A redirect
 * target comes back to Send and goes into the next round, where it has to pass Refuse again. The
 * cancelled flag is read before a hop starts and while it runs, so a cancel set from another
 * thread ends the whole chain.
 */
#include "platform/desktop/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace eng {

namespace {

// Lives on SendOnce's stack for one hop. curl's callbacks get it as their user pointer, so it has
// to outlast Perform.
struct Transfer {
    std::string body;
    size_t cap = 0;
    bool overflow = false;
    const std::atomic<bool>* cancelled = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Counts the bytes that really arrive, since a server may announce no length. With a cap of
    // 100 and 90 bytes held, a chunk of 10 still fits and one of 11 stops the transfer.
    if (t->body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

// A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, the same code Perform sets
// when it sees the flag itself.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Scheme and host of a URL as curl itself reads them, so the check and the transfer agree.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    if (ok && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        scheme = Lower(part);
        curl_free(part);
    } else {
        ok = false;
    }
    part = nullptr;
    if (ok && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = Lower(part);
        curl_free(part);
    } else {
        ok = false;
    }
    curl_url_cleanup(u);
    return ok;
}

// How often a transfer in progress looks at the cancel flag: quitting waits at most this long
// for a stalled server, instead of for the request's whole timeout.
constexpr int kCancelCheckMs = 50;

// curl_easy_perform, but through a multi handle polled in short steps, so a cancel stops the
// transfer at once wherever it is (connecting, in the TLS handshake, waiting for an answer).
CURLcode Perform(CURL* curl, const std::atomic<bool>& cancelled) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // With a single handle added, nothing running means the transfer is over. How it ended is
        // found only in the message queue, since curl_multi_perform's own return value speaks for
        // the multi handle.
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) result = message->data.result;
            break;
        }
        if (cancelled) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kCancelCheckMs, nullptr);
    }
    // The easy handle has to leave the multi handle before either is cleaned up. It still belongs
    // to SendOnce, which reads the status and redirect target from it.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

}  // namespace

void CurlHttpClient::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CurlHttpClient::IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

CurlHttpClient::CurlHttpClient(Options opts) : options(opts) {
    GlobalInit();
}

bool CurlHttpClient::Refuse(const std::string& url, std::string& scheme, std::string& error) const {
    std::string host;
    if (!SplitUrl(url, scheme, host)) {
        error = "not a valid address";
        return true;
    }
    const bool loopbackHttp = scheme == "http" && IsLoopbackHost(host);
    if (scheme != "https" && !(loopbackHttp && options.allowLoopbackHttp)) {
        error = "refused: only https addresses are allowed";
        return true;
    }
    return false;
}

HttpResponse CurlHttpClient::Send(const HttpRequest& request) {
    constexpr int kMaxRedirects = 3;
    HttpRequest hop = request;
    // With a limit of 3 there are at most four hops: the first request and three redirects. A
    // fourth redirect turns the answer into a transport error, with its status and body still
    // filled in.
    for (int redirects = 0;; ++redirects) {
        std::string location;
        HttpResponse response = SendOnce(hop, location);
        const bool redirected = response.transportOk && response.status >= 300 &&
                                response.status < 400 && !location.empty();
        if (!redirected || !request.followRedirects) return response;
        if (redirects == kMaxRedirects) {
            response.transportOk = false;
            response.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
            return response;
        }
        hop.url = location;
        // As browsers do: 303 always, and 301 / 302 after a POST, continue as a GET.
        if (response.status == 303 ||
            (hop.method == "POST" && (response.status == 301 || response.status == 302))) {
            hop.method = "GET";
            hop.body.clear();
        }
    }
}

HttpResponse CurlHttpClient::SendOnce(const HttpRequest& request, std::string& location) {
    HttpResponse response;
    if (cancelled) {
        response.error = "cancelled";
        return response;
    }
    std::string scheme;
    if (Refuse(request.url, scheme, response.error)) return response;

    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "could not start a transfer";
        return response;
    }
    Transfer transfer;
    transfer.cap = request.maxResponseBytes;
    transfer.cancelled = &cancelled;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, scheme == "https" ? "https" : "http");
    // If curl followed redirects itself, the next address would never reach Refuse.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // To curl a zero means its default connect timeout and no total limit at all, so both values
    // are raised to at least 1 ms.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, request.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.maxResponseBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying the body, which stays in place because request
        // outlives Perform. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }

    const CURLcode code = Perform(curl, cancelled);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // curl gives the target as a full URL even when the Location header was relative, so Send can
    // use it as it is. The string belongs to the handle and is copied before the cleanup.
    char* redirect = nullptr;
    if (code == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK &&
        redirect != nullptr)
        location = redirect;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    response.status = status;
    if (code == CURLE_OK) {
        response.transportOk = true;
        response.body = std::move(transfer.body);
    } else if (cancelled) {
        response.error = "cancelled";
    } else if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        response.error =
            "answer larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else {
        // curl leaves the buffer empty for some errors; the general text for the code then stands
        // in.
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    return response;
}

}  // namespace eng
