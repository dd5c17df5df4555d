/*
 * Checks CurlHttpClient against a local web server whose handlers answer properly, at too great a
 * length, too late or with redirects. SetUp() registers the handlers and starts the server, and
 * Get() builds a request with tight limits. The tests read the outcome on two levels: transportOk
 * says whether an answer was received and accepted, while Ok() also depends on the status. The
 * last two tests build their own clients to check refused addresses and CancelAll().
 */
#include <gtest/gtest.h>

#include <string>

#include "LoopbackServer.h"
#include "platform/desktop/CurlHttpClient.h"

using eng::CurlHttpClient;
using eng::HttpRequest;

namespace {

// The small limits keep the failure cases quick: a stalled answer ends after 1.5 s, and the
// 1024-byte cap is below the 4096 bytes that /big sends. Redirects stay at the default, which
// follows them.
HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    r.connectTimeoutMs = 1000;
    r.totalTimeoutMs = 1500;
    r.maxResponseBytes = 1024;
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("X-Test"), "text/plain");
        });
        server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // One chunk of 1024 bytes just fills the cap, so the second takes the answer over it.
            // write() returns false once the client has gone, which ends the provider.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                static const std::string chunk(1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until the server stops or 20 s pass; the client's 1.5 s run
            // out long before.
            server.Stall();
            res.set_content("late", "text/plain");
        });
        server.server.Get("/to-http", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://example.invalid/ok");
        });
        server.server.Get("/to-ok", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/ok"));
        });
        server.server.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/loop"));
        });
        server.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server.Start();
    }

    LoopbackServer server;
    CurlHttpClient client{CurlHttpClient::Options{true}};
};

TEST_F(HttpClientTest, LoopbackGetAndPostCarryBodyStatusAndHeaders) {
    auto got = client.Send(Get(server.Url("/ok")));
    EXPECT_TRUE(got.Ok()) << got.error;
    EXPECT_EQ(got.body, "hello");

    auto post = Get(server.Url("/echo"));
    post.method = "POST";
    post.body = "payload";
    post.headers = {{"X-Test", "yes"}};
    auto echoed = client.Send(post);
    EXPECT_TRUE(echoed.Ok()) << echoed.error;
    EXPECT_EQ(echoed.body, "payload|yes");

    // A 404 is a complete answer, so transportOk is true and the status is kept, while Ok() is
    // false.
    auto missing = client.Send(Get(server.Url("/nothing-here")));
    EXPECT_TRUE(missing.transportOk);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.Ok());
}

TEST_F(HttpClientTest, BadAnswersFailWithoutABody) {
    struct Case {
        const char* path;
        const char* why;
    } cases[] = {
        {"/big", "larger than"},      // declared length over the cap
        {"/endless", "larger than"},  // streamed with no end
        {"/stall", ""},               // total timeout
        {"/to-http", ""},             // a redirect obeys the address rule: https only
        {"/to-file", ""},
        {"/loop", "redirects"},
    };
    // Here the transfer itself counts as failed, and a partial answer is not handed over: /endless
    // streams data, yet the body must be empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto response = client.Send(Get(server.Url(c.path)));
        EXPECT_FALSE(response.Ok());
        EXPECT_FALSE(response.transportOk);
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(response.error.find(c.why), std::string::npos) << response.error;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenTheRequestAllowsThem) {
    auto followed = client.Send(Get(server.Url("/to-ok")));
    EXPECT_TRUE(followed.Ok()) << followed.error;
    EXPECT_EQ(followed.body, "hello");

    auto request = Get(server.Url("/to-ok"));
    // With following switched off the redirect itself is the answer: the transfer succeeds with
    // status 302, which Ok() does not accept.
    request.followRedirects = false;
    auto kept = client.Send(request);
    EXPECT_TRUE(kept.transportOk) << kept.error;
    EXPECT_EQ(kept.status, 302);
    EXPECT_FALSE(kept.Ok());
}

TEST(HttpClientAddresses, OnlyHttpsLeavesTheMachine) {
    CurlHttpClient strict;
    CurlHttpClient forTests{CurlHttpClient::Options{true}};
    struct Case {
        const char* url;
        CurlHttpClient* client;
    } refused[] = {
        {"http://example.invalid/x", &strict},
        {"http://example.invalid/x", &forTests},  // loopback http is the only exception
        {"http://127.0.0.1:9/x", &strict},
        {"file:///etc/passwd", &forTests},
        {"ftp://127.0.0.1/x", &forTests},
        {"not a url", &forTests},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url);
        auto response = c.client->Send(Get(c.url));
        EXPECT_FALSE(response.transportOk);
        EXPECT_FALSE(response.error.empty());
    }
}

TEST(HttpClientAddresses, CancelledClientRefusesNewTransfers) {
    LoopbackServer server;
    server.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    server.Start();
    CurlHttpClient client{CurlHttpClient::Options{true}};
    // Cancelling before a transfer exists must still hold for later ones. The server is running
    // and a client with the same options can fetch /ok, so the refusal comes from the cancel.
    client.CancelAll();
    EXPECT_FALSE(client.Send(Get(server.Url("/ok"))).transportOk);
}

}  // namespace
