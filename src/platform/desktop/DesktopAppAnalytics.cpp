/*
 * Writes app analytics as JSON records, one append per event or user property, on the thread that
 * makes the call. After a successful append the uploader, if there is one, is notified; it shares
 * the line file with this object. The check of the save folder runs on the background worker
 * instead, and its callback is called from there.
 */
#include "platform/desktop/DesktopAppAnalytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

DesktopAppAnalytics::DesktopAppAnalytics(fs::path saveFolder, std::shared_ptr<IHttpClient> http,
                                         std::string collectorUrl,
                                         JsonLinesUploader::Options uploadOptions)
    : folder(std::move(saveFolder)),
      lines(std::make_shared<JsonLinesFile>(folder / "analytics.jsonl")),
      worker(std::make_unique<BackgroundWorker>()) {
    // Without a collector address or an HTTP client there is no uploader: records are still
    // written to the file, and SetUploadAllowed does nothing.
    if (!collectorUrl.empty() && http)
        uploader = std::make_unique<JsonLinesUploader>(
            lines, std::move(http), std::move(collectorUrl), "analytics", uploadOptions);
}

DesktopAppAnalytics::~DesktopAppAnalytics() {
    // Posted checks hold a bare `this` and read the folder and file path, so the worker ends
    // first, while those members still exist.
    worker.reset();
    uploader.reset();
}

std::string DesktopAppAnalytics::Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    // gmtime_r fills this local struct, so threads writing records at the same time don't share a
    // static buffer as they would with gmtime.
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms));
    return text;
}

AnalyticsDependencyStatus DesktopAppAnalytics::CheckSaveFolder(const fs::path& dir,
                                                               const fs::path& file) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) return {false, "SaveFolderMissing"};
    }
    // Append mode creates a missing file and leaves existing records untouched, so the check can
    // run at any time.
    FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return {false, "SaveFolderUnwritable"};
    std::fclose(f);
    return {true, "Available"};
}

void DesktopAppAnalytics::CheckAndFixDependencies(
    std::function<void(AnalyticsDependencyStatus)> onDone) {
    worker->Post([this, done = std::move(onDone)] {
        const auto status = CheckSaveFolder(folder, lines->Path());
        if (done) done(status);
    });
}

void DesktopAppAnalytics::LogEvent(const std::string& name,
                                   const std::vector<AnalyticsParameter>& parameters) {
    // An array of entries, not an object keyed by name, keeps the parameters' order and any
    // repeated names.
    nlohmann::json params = nlohmann::json::array();
    for (const auto& p : parameters) {
        nlohmann::json entry{{"name", p.name}};
        // The key tells the value's type, as in {"name": "level", "int": 3}. std::get<double>
        // throws for any other type, so a new alternative needs its own branch before it.
        if (const auto* s = std::get_if<std::string>(&p.value))
            entry["string"] = *s;
        else if (const auto* i = std::get_if<int64_t>(&p.value))
            entry["int"] = *i;
        else
            entry["real"] = std::get<double>(p.value);
        params.push_back(std::move(entry));
    }
    Write({{"time", Timestamp()}, {"kind", "event"}, {"name", name}, {"parameters", params}});
    if (logLevel.load() <= AnalyticsLogLevel::Debug) Log::Debug("Analytics event: " + name);
}

void DesktopAppAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Write({{"time", Timestamp()}, {"kind", "user_property"}, {"name", name}, {"value", value}});
}

void DesktopAppAnalytics::Write(const nlohmann::json& record) {
    std::string why;
    if (lines->Append(record, &why)) {
        failing = false;
        if (uploader) uploader->Notify();
    } else if (!failing.exchange(true)) {
        Log::Warning("Analytics record not written: " + why);
    }
}

}  // namespace eng
