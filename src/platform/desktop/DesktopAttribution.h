#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/api/IAttribution.h"
#include "platform/api/IHttpClient.h"
#include "platform/desktop/JsonLinesFile.h"
#include "platform/desktop/JsonLinesUploader.h"

namespace eng {

// Attribution on the desktop: one timestamped JSON line per event in "attribution.jsonl" of the
// save folder, uploaded like the analytics records. The device identifier is made once (random)
// and kept in "device-id" so it stays the same across starts.
class DesktopAttribution : public IAttribution {
public:
    DesktopAttribution(std::filesystem::path saveFolder, std::shared_ptr<IHttpClient> http,
                       std::string collectorUrl,
                       JsonLinesUploader::Options uploadOptions = JsonLinesUploader::Options{});
    ~DesktopAttribution() override;

    void LogEvent(const std::string& name,
                  const std::map<std::string, std::string>& values) override;
    std::string GetDeviceId() const override { return deviceId; }

    void SetUploadAllowed(bool allowed) override {
        if (uploader) uploader->SetSendAllowed(allowed);
    }

    const std::filesystem::path& FilePath() const { return lines->Path(); }

private:
    static std::string LoadOrCreateDeviceId(const std::filesystem::path& folder);

    std::shared_ptr<JsonLinesFile> lines;
    std::string deviceId;
    std::atomic<bool> failing{false};
    std::unique_ptr<JsonLinesUploader> uploader;
};

}  // namespace eng
