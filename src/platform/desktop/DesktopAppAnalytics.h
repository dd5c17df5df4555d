#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/api/IAppAnalytics.h"
#include "platform/api/IHttpClient.h"
#include "platform/desktop/BackgroundWorker.h"
#include "platform/desktop/JsonLinesFile.h"
#include "platform/desktop/JsonLinesUploader.h"

namespace eng {

// App analytics on the desktop: each event and user property becomes one timestamped JSON line
// of "analytics.jsonl" in the save folder; with a collector address set, an uploader sends them
// on. Write failures are logged once per streak and never reach the game.
class DesktopAppAnalytics : public IAppAnalytics {
public:
    DesktopAppAnalytics(std::filesystem::path saveFolder, std::shared_ptr<IHttpClient> http,
                        std::string collectorUrl,
                        JsonLinesUploader::Options uploadOptions = JsonLinesUploader::Options{});
    ~DesktopAppAnalytics() override;

    void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onDone) override;
    void SetLogLevel(AnalyticsLogLevel level) override { logLevel = level; }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    void SetUploadAllowed(bool allowed) override {
        if (uploader) uploader->SetSendAllowed(allowed);
    }

    const std::filesystem::path& FilePath() const { return lines->Path(); }
    const JsonLinesUploader* Uploader() const { return uploader.get(); }

    // Current UTC time as "YYYY-MM-DDTHH:MM:SS.mmmZ".
    static std::string Timestamp();
    // Checks that the folder exists (creating it when missing) and takes a file append.
    static AnalyticsDependencyStatus CheckSaveFolder(const std::filesystem::path& folder,
                                                     const std::filesystem::path& file);

private:
    void Write(const nlohmann::json& record);

    std::filesystem::path folder;
    std::shared_ptr<JsonLinesFile> lines;
    std::atomic<AnalyticsLogLevel> logLevel{AnalyticsLogLevel::Info};
    std::atomic<bool> failing{false};
    std::unique_ptr<JsonLinesUploader> uploader;
    std::unique_ptr<BackgroundWorker> worker;
};

}  // namespace eng
