#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// An append-only file of JSON records, one per line, shared by the main thread (appending) and
// an uploader (reading what is not yet confirmed, and clearing the file once all of it is).
// The confirmed length is kept beside it in "<file>.sent", so a restart neither loses nor
// resends records.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::filesystem::path path);

    // False (and `why` set) when the line could not be written.
    bool Append(const nlohmann::json& record, std::string* why = nullptr);

    struct Batch {
        std::vector<std::string> lines;  // complete, valid JSON lines
        uint64_t endOffset = 0;          // where the batch ends in the file
    };
    // Up to maxLines complete lines after the confirmed length. Lines that are not valid JSON
    // (a write cut off by a crash) are skipped but still covered by endOffset.
    Batch ReadUnconfirmed(size_t maxLines, size_t maxBytes);
    // Records up to `endOffset` have been received; clears the file once everything is.
    void Confirm(uint64_t endOffset);
    bool HasUnconfirmed();

    const std::filesystem::path& Path() const { return path; }
    uint64_t ConfirmedLength();

private:
    uint64_t FileSize() const;
    void StoreConfirmed(uint64_t value);

    std::filesystem::path path;
    std::filesystem::path sentPath;
    std::mutex mutex;
    uint64_t confirmed = 0;
};

}  // namespace eng
