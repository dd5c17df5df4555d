/*
 * Follows analytics records from the log call to a line in a JSON-lines file, and from there
 * through the uploader to a collector. A batch the collector accepts is confirmed and its records
 * leave the file; a refused or redirected one stays on disk and is tried again. Uploads run on
 * other threads, so the tests wait with a time limit, guard shared results with a mutex or an
 * atomic, and in several cases destroy the sender before they inspect the file. Each test works in
 * its own temporary folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "TempFolder.h"
#include "platform/core/Log.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopAppAnalytics.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/JsonLinesFile.h"
#include "platform/desktop/JsonLinesUploader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Throws on a line that is not whole JSON, so a half-written record fails the test that reads it.
// A file that cannot be opened gives an empty list.
std::vector<json> ReadLines(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));
    return out;
}

eng::AnalyticsDependencyStatus CheckNow(eng::IAppAnalytics& analytics) {
    std::promise<eng::AnalyticsDependencyStatus> answer;
    const auto caller = std::this_thread::get_id();
    std::thread::id answeredOn;
    // The callback refers to locals of this function, which holds because the wait below lasts
    // until it has answered. There is no time limit: a check that never answers hangs the test.
    analytics.CheckAndFixDependencies([&](eng::AnalyticsDependencyStatus s) {
        // Written before set_value, so the future orders this write ahead of the read on the
        // calling thread.
        answeredOn = std::this_thread::get_id();
        answer.set_value(s);
    });
    auto status = answer.get_future().get();
    EXPECT_NE(answeredOn, caller);  // the answer comes from the service's worker
    return status;
}

TEST(DesktopAnalyticsSink, EachEventIsOneTimestampedLineWithOrderedTypedParameters) {
    TempFolder folder;
    // With no HTTP client nothing is sent, so the lines stay in the file to be read back.
    eng::DesktopAppAnalytics analytics(folder.path, nullptr, "");
    analytics.LogEvent(
        "ad_revenue_pain",
        {{"ad_platform", std::string("applovin")}, {"value", 0.25}, {"count", int64_t{7}}});
    analytics.LogEvent("ads_inter_load", {});
    analytics.SetUserProperty("days_played", "3");

    const auto lines = ReadLines(folder.path / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "ad_revenue_pain");
    // Parameters form an array, not an object, so their order survives, and the key beside each
    // name (string, real or int) carries the type.
    EXPECT_EQ(lines[0]["parameters"], json::parse(R"([{"name":"ad_platform","string":"applovin"},
        {"name":"value","real":0.25},{"name":"count","int":7}])"));
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 24u);  // 2024-01-02T03:04:05.678Z
    EXPECT_EQ(lines[1]["parameters"], json::array());
    EXPECT_EQ(lines[2]["kind"], "user_property");
    EXPECT_EQ(lines[2]["value"], "3");
}

TEST(DesktopAnalyticsSink, DependencyCheckRepairsAMissingFolderAndNamesAnUnwritableOne) {
    TempFolder folder;
    eng::DesktopAppAnalytics fresh(folder.path / "not" / "yet", nullptr, "");
    EXPECT_TRUE(CheckNow(fresh).available);
    EXPECT_TRUE(fs::is_directory(folder.path / "not" / "yet"));

    // A plain file where the save folder should be: nothing can be written below it.
    std::ofstream(folder.path / "blocker") << "x";
    eng::DesktopAppAnalytics broken(folder.path / "blocker", nullptr, "");
    const auto status = CheckNow(broken);
    EXPECT_FALSE(status.available);
    EXPECT_EQ(status.name, "SaveFolderMissing");

    // Capture starts after the dependency check, so only warnings from the two failing writes are
    // counted.
    eng::ScopedLogCapture log;
    broken.LogEvent("level_start", {{"level", std::string("1")}});
    broken.LogEvent("level_start", {{"level", std::string("2")}});
    EXPECT_EQ(log.sink().CountLevel(eng::LogLevel::Warning), 1);  // once per failing streak
}

// A collector that refuses the first `refusals` posts, then keeps what it gets.
struct Collector {
    explicit Collector(int refusals) : refuse(refusals) {
        // Runs on the server's thread while the test reads the same fields, hence the lock.
        server.server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            if (refuse > 0) {
                --refuse;
                res.status = 503;
                return;
            }
            const json body = json::parse(req.body);
            // Appended as received with no check for repeats, so a batch delivered twice shows up
            // as extra names.
            for (const auto& r : body["records"]) names.push_back(r["name"]);
            stream = body["stream"];
        });
        server.Start();
    }
    // Polls for up to 500 x 10 ms, about 5 s. The lock is released before each sleep, or the
    // handler could not add the names being waited for.
    bool WaitFor(size_t count) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (names.size() >= count) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    LoopbackServer server;
    std::mutex mutex;
    int refuse;
    std::vector<std::string> names;
    std::string stream;
};

eng::JsonLinesUploader::Options FastRetries() {
    eng::JsonLinesUploader::Options o;
    o.firstRetryDelaySeconds = 0.02;
    // At most two lines per batch, so the five events of the retry test need at least three posts
    // (2 + 2 + 1) and their order across batches is tested too.
    o.maxBatchLines = 2;
    return o;
}

TEST(DesktopAnalyticsUpload, RefusedBatchesStayOnDiskAndArriveOnceAfterRetries) {
    TempFolder folder;
    Collector collector(2);
    auto http = std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true});
    {
        // The names reach the collector before its answer reaches the uploader. Leaving this scope
        // lets the uploader finish, so the file size below is read after the last confirmation.
        eng::DesktopAppAnalytics analytics(folder.path, http, collector.server.Url("/collect"),
                                           FastRetries());
        for (const char* name : {"a", "b", "c", "d", "e"}) analytics.LogEvent(name, {});
        ASSERT_TRUE(collector.WaitFor(5));
        EXPECT_GE(analytics.Uploader()->FailedAttempts(), 2);
    }
    std::lock_guard<std::mutex> lock(collector.mutex);
    // Comparing the whole list catches loss, repeats and reordering at once.
    EXPECT_EQ(collector.names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(collector.stream, "analytics");
    EXPECT_EQ(fs::file_size(folder.path / "analytics.jsonl"), 0u);  // all confirmed: cleared
}

// A collector that moved: every batch is sent on elsewhere, where anything at all gets a 200.
// Following the redirect would turn the POST into a GET whose 200 cuts records nobody kept.
TEST(DesktopAnalyticsUpload, ARedirectIsAFailureThatKeepsTheRecords) {
    // Clients commonly turn a POST into a GET on 301 and 302, while 307 keeps the method, so the
    // second address listens for both.
    for (const int status : {301, 302, 307}) {
        SCOPED_TRACE(status);
        TempFolder folder;
        LoopbackServer server;
        std::atomic<int> elsewhere{0};
        server.server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/elsewhere"), status);
        });
        const auto accept = [&](const httplib::Request&, httplib::Response& res) {
            ++elsewhere;
            res.status = 200;
        };
        server.server.Get("/elsewhere", accept);
        server.server.Post("/elsewhere", accept);
        server.Start();
        auto http = std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true});
        eng::ScopedLogCapture log;
        {
            eng::DesktopAppAnalytics analytics(folder.path, http, server.Url("/collect"),
                                               FastRetries());
            analytics.LogEvent("kept", {});
            // Waits for a second failure, which shows that the redirected batch was tried again
            // and not given up.
            for (int i = 0; i < 500 && analytics.Uploader()->FailedAttempts() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_GE(analytics.Uploader()->FailedAttempts(), 2);
        }
        EXPECT_EQ(elsewhere.load(), 0);
        // A new object on the same path, so the answer comes from what is on disk and not from the
        // uploader's memory.
        EXPECT_TRUE(eng::JsonLinesFile(folder.path / "analytics.jsonl").HasUnconfirmed());
        const auto lines = ReadLines(folder.path / "analytics.jsonl");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["name"], "kept");
    }
}

// With nobody taking the records the file stays within its bound, the newest kept, the oldest
// dropped with one warning per drop; a batch on its way while that happens confirms exactly what
// it carried.
TEST(DesktopAnalyticsFile, StaysWithinItsBoundDroppingTheOldestFirst) {
    TempFolder folder;
    const fs::path path = folder.path / "analytics.jsonl";
    constexpr uint64_t kBound = 4096;
    eng::JsonLinesFile file(path, kBound);
    const auto record = [](int i) { return json{{"n", i}, {"pad", std::string(40, 'x')}}; };
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(file.Append(record(i)));
    // The second limit, 1 << 20 = 1048576, is far above what a 4096-byte file can hold, so the
    // line count decides.
    const auto inFlight = file.ReadUnconfirmed(10, 1 << 20);  // records 0 to 9
    ASSERT_EQ(inFlight.lines.size(), 10u);

    eng::ScopedLogCapture log;
    int appended = 20;
    while (file.DroppedRecords() == 0) ASSERT_TRUE(file.Append(record(appended++)));
    EXPECT_EQ(log.sink().CountLevel(eng::LogLevel::Warning), 1);
    // The padding alone comes to 500 x 40 = 20000 bytes, nearly five times the bound, so dropping
    // has to happen again and again.
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(file.Append(record(appended++)));
        ASSERT_LE(fs::file_size(path), kBound);
    }
    const auto lines = ReadLines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["n"], appended - 1);  // the newest is kept, in order
    // Numbers without gaps show that records were dropped from the front only.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["n"], lines[i - 1]["n"].get<int>() + 1);
    // Each record is either still in the file or counted as dropped.
    EXPECT_EQ(file.DroppedRecords() + lines.size(), static_cast<uint64_t>(appended));

    // The batch arrives after its lines were dropped: nothing still in the file is confirmed.
    file.Confirm(inFlight.endOffset);
    // endOffset was taken when records 0 to 9 headed the file. Used as a plain position in the
    // shortened file it would skip survivors that were never sent, so the next read must start at
    // the first line left.
    const auto next = file.ReadUnconfirmed(1, 1 << 20);
    ASSERT_EQ(next.lines.size(), 1u);
    EXPECT_EQ(json::parse(next.lines[0])["n"], lines.front()["n"]);
}

// Accepts every batch, but holds the first answer until told to let it go.
class HeldCollector : public eng::IHttpClient {
public:
    eng::HttpResponse Send(const eng::HttpRequest&) override {
        std::unique_lock<std::mutex> lock(mutex);
        ++received;
        arrived.notify_all();
        // Waiting gives up the mutex, which lets the test read received and set letGo. letGo stays
        // true, so later sends are answered at once.
        released.wait(lock, [this] { return letGo; });
        eng::HttpResponse r;
        r.transportOk = true;
        r.status = 200;
        return r;
    }
    std::mutex mutex;
    // One signal for each direction: arrived tells the test a batch is here, released tells Send
    // to answer.
    std::condition_variable arrived, released;
    int received = 0;
    bool letGo = false;
};

TEST(DesktopAnalyticsUpload, ABatchDeliveredWhileTheGameClosesIsNotSentAgainNextRun) {
    TempFolder folder;
    auto file = std::make_shared<eng::JsonLinesFile>(folder.path / "analytics.jsonl");
    file->Append(json{{"name", "last"}});
    auto collector = std::make_shared<HeldCollector>();
    auto uploader = std::make_unique<eng::JsonLinesUploader>(
        file, collector, "http://127.0.0.1:9/collect", "analytics", FastRetries());
    uploader->Notify();
    {
        std::unique_lock<std::mutex> lock(collector->mutex);
        // The condition also covers a batch that came in before this wait began, whose signal
        // would otherwise be missed.
        ASSERT_TRUE(collector->arrived.wait_for(lock, std::chrono::seconds(10),
                                                [&] { return collector->received > 0; }));
    }
    // Closing starts while the collector's answer is on its way; the answer is a yes.
    std::thread closing([&uploader] { uploader.reset(); });
    // Gives the destructor time to start while the answer is still held. It has to wait for that
    // answer, or the batch would stay unconfirmed and go out again next run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        // Set under the mutex so that Send cannot test the flag, miss the change and then sleep
        // through the signal.
        std::lock_guard<std::mutex> lock(collector->mutex);
        collector->letGo = true;
    }
    collector->released.notify_all();
    closing.join();
    EXPECT_FALSE(file->HasUnconfirmed());
    EXPECT_EQ(collector->received, 1);
}

TEST(DesktopAnalyticsUpload, RecordsLeftFromAnEarlierRunAreSentAndNothingTwice) {
    TempFolder folder;
    {
        eng::DesktopAppAnalytics offline(folder.path, nullptr, "");  // no collector last time
        offline.LogEvent("old", {});
    }
    std::ofstream(folder.path / "analytics.jsonl", std::ios::app) << "{\"cut off";  // crash
    Collector collector(0);
    auto http = std::make_shared<eng::CurlHttpClient>(eng::CurlHttpClient::Options{true});
    eng::DesktopAppAnalytics analytics(folder.path, http, collector.server.Url("/collect"),
                                       FastRetries());
    ASSERT_TRUE(collector.WaitFor(1));
    // WaitFor returns before the collector has answered. The pause gives the confirmation time to
    // clear the file and a repeated send time to show up, as the uploader is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> lock(collector.mutex);
    EXPECT_EQ(collector.names, (std::vector<std::string>{"old"}));
    // The cut-off line was ended at start-up, skipped, and the confirmed file cleared.
    EXPECT_EQ(fs::file_size(folder.path / "analytics.jsonl"), 0u);
}

TEST(DesktopAttribution, WritesEventsAndKeepsItsDeviceIdentifier) {
    TempFolder folder;
    std::string first;
    {
        eng::DesktopAttribution attribution(folder.path, nullptr, "");
        first = attribution.GetDeviceId();
        attribution.LogEvent("af_level_achieved", {{"af_level", "4"}});
        attribution.LogEvent("af_inters_displayed", {});
    }
    EXPECT_EQ(first.size(), 32u);
    // A second object on the same folder has to find the stored identifier and not make a new one.
    EXPECT_EQ(eng::DesktopAttribution(folder.path, nullptr, "").GetDeviceId(), first);
    const auto lines = ReadLines(folder.path / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // Values are an object keyed by name here, unlike the ordered array in the analytics file, and
    // an event without values gets an empty object.
    EXPECT_EQ(lines[0]["values"], json::parse(R"({"af_level":"4"})"));
    EXPECT_EQ(lines[1]["values"], json::object());
}

}  // namespace
