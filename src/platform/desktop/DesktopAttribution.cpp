/*
 * Appends attribution events as JSON records on the calling thread and notifies the uploader, if
 * there is one, after each successful append. The device identifier is read or made once, in the
 * constructor, and stays fixed for the life of the object. Events don't carry it; callers get it
 * from GetDeviceId.
 */
#include "platform/desktop/DesktopAttribution.h"

#include <cctype>
#include <fstream>
#include <random>

#include "platform/core/Log.h"
#include "platform/desktop/DesktopAppAnalytics.h"

namespace eng {

namespace fs = std::filesystem;

DesktopAttribution::DesktopAttribution(fs::path saveFolder, std::shared_ptr<IHttpClient> http,
                                       std::string collectorUrl,
                                       JsonLinesUploader::Options uploadOptions)
    : lines(std::make_shared<JsonLinesFile>(saveFolder / "attribution.jsonl")),
      deviceId(LoadOrCreateDeviceId(saveFolder)) {
    if (!collectorUrl.empty() && http)
        uploader = std::make_unique<JsonLinesUploader>(
            lines, std::move(http), std::move(collectorUrl), "attribution", uploadOptions);
}

DesktopAttribution::~DesktopAttribution() {
    uploader.reset();
}

std::string DesktopAttribution::LoadOrCreateDeviceId(const fs::path& folder) {
    const fs::path file = folder / "device-id";
    {
        std::ifstream in(file);
        std::string id;
        // Reading stops at whitespace, so the stored newline isn't part of the identifier.
        // Anything but 32 hex digits, such as a cut-off file, is replaced by a new identifier. The
        // unsigned char matters because isxdigit is undefined for negative values.
        if (in >> id && id.size() == 32 &&
            std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); }))
            return id;
    }
    std::random_device random;
    static const char* digits = "0123456789abcdef";
    std::string id;
    // Each digit carries 4 bits, so 32 of them make 128.
    for (int i = 0; i < 32; ++i) id += digits[random() % 16];
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream out(file, std::ios::trunc);
    out << id << "\n";
    // The identifier is still returned and serves this run, but with no stored file the next start
    // makes another.
    if (!out) Log::Warning("Device identifier not stored: " + file.string());
    return id;
}

void DesktopAttribution::LogEvent(const std::string& name,
                                  const std::map<std::string, std::string>& values) {
    nlohmann::json record{{"time", DesktopAppAnalytics::Timestamp()},
                          {"name", name},
                          {"values", nlohmann::json(values)}};
    std::string why;
    if (lines->Append(record, &why)) {
        failing = false;
        if (uploader) uploader->Notify();
    } else if (!failing.exchange(true)) {
        Log::Warning("Attribution record not written: " + why);
    }
}

}  // namespace eng
