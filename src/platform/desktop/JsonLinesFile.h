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
//
// The file never grows past maxBytes: with nobody taking the records (no collector, or one that
// stays down) the oldest lines are dropped first, down to three quarters of the bound, with one
// warning each time. Offsets handed out (Batch::endOffset, ConfirmedLength) count from the
// file's first record ever, so a batch on its way while old lines are dropped still confirms
// exactly what it carried.
class JsonLinesFile {
public:
    static constexpr uint64_t kDefaultMaxBytes = 5ull << 20;

    explicit JsonLinesFile(std::filesystem::path path, uint64_t maxBytes = kDefaultMaxBytes);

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

    // Records dropped to keep the file within its bound, since it was opened.
    uint64_t DroppedRecords();

private:
    uint64_t FileSize() const;
    void StoreConfirmed(uint64_t value);
    // Drops whole lines from the front until at most `keep` bytes remain.
    void DropOldest(uint64_t keep);

    std::filesystem::path path;
    std::filesystem::path sentPath;
    uint64_t boundBytes;
    std::mutex mutex;
    uint64_t confirmed = 0;  // in the file as it is now
    uint64_t removed = 0;    // bytes taken off the front since it was opened (dropped or sent)
    uint64_t droppedRecords = 0;
};

}  // namespace eng
