/*
 * Keeps JSON records as lines on disk until their receipt is confirmed. Append adds at the end,
 * ReadUnconfirmed hands out what follows the confirmed length, and Confirm moves that length on.
 * The public methods lock one mutex, and the private helpers rely on the caller holding it.
 * Offsets given out are removed + confirmed, while the .sent file holds only the position in the
 * present file.
 */
#include "platform/desktop/JsonLinesFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path file, uint64_t bound)
    : path(std::move(file)), boundBytes(bound) {
    sentPath = path;
    sentPath += ".sent";
    std::ifstream in(sentPath);
    uint64_t value = 0;
    if (in >> value) confirmed = value;
    // A file that was replaced or cut shorter than what we confirmed starts over.
    if (confirmed > FileSize()) confirmed = 0;
    // A line cut off by a crash would swallow the next record appended to it: end it here, so it
    // stays one unreadable line that the uploader skips.
    std::ifstream tail(path, std::ios::binary | std::ios::ate);
    // An empty file has no last byte to look at, so it is left alone.
    if (tail && tail.tellg() > 0) {
        tail.seekg(-1, std::ios::end);
        if (tail.get() != '\n') std::ofstream(path, std::ios::binary | std::ios::app) << '\n';
    }
}

// A missing or unreadable file counts as empty.
uint64_t JsonLinesFile::FileSize() const {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

bool JsonLinesFile::Append(const nlohmann::json& record, std::string* why) {
    // Line breaks inside strings are escaped by dump, so a record stays on one line; invalid UTF-8
    // is replaced instead of throwing.
    const std::string line =
        record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(mutex);
    // Room is made for the new line too: with a bound of 1000 and a line of 100 bytes, 650 are
    // kept, so the file ends at 750 at most.
    if (FileSize() + line.size() > boundBytes)
        DropOldest(boundBytes / 4 * 3 > line.size() ? boundBytes / 4 * 3 - line.size() : 0);
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        if (why) *why = path.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as well.
    const bool closed = std::fclose(f) == 0;
    if (!(ok && closed)) {
        if (why) *why = path.string() + ": write failed";
        return false;
    }
    return true;
}

void JsonLinesFile::DropOldest(uint64_t keep) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    if (text.size() <= keep) return;
    // Cut after a whole line, so what stays starts with a record.
    size_t cut = text.find('\n', text.size() - keep - 1);
    // With 10 bytes and keep 4 the search starts at index 5: a newline there leaves exactly 4
    // bytes, one at index 7 leaves 2.
    cut = cut == std::string::npos ? text.size() : cut + 1;
    // Lines before the confirmed length were sent already; the rest are lost records.
    uint64_t unsent = 0;
    for (size_t i = std::min<uint64_t>(confirmed, cut); i < cut; ++i)
        if (text[i] == '\n') ++unsent;
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data() + cut, static_cast<std::streamsize>(text.size() - cut));
        // Until the rename succeeds the old file and the counters stay untouched.
        if (!out.flush()) return;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) return;
    // What confirmed loses moves into removed, so offsets already handed out keep their meaning.
    removed += cut;
    confirmed = confirmed > cut ? confirmed - cut : 0;
    StoreConfirmed(confirmed);
    droppedRecords += unsent;
    Log::Warning(path.filename().string() + " reached its bound of " + std::to_string(boundBytes) +
                 " bytes with nobody taking its records: the oldest " + std::to_string(unsent) +
                 " unsent were dropped");
}

uint64_t JsonLinesFile::DroppedRecords() {
    std::lock_guard<std::mutex> lock(mutex);
    return droppedRecords;
}

JsonLinesFile::Batch JsonLinesFile::ReadUnconfirmed(size_t maxLines, size_t maxBytes) {
    std::lock_guard<std::mutex> lock(mutex);
    Batch batch;
    batch.endOffset = removed + confirmed;
    std::ifstream in(path, std::ios::binary);
    if (!in) return batch;
    in.seekg(static_cast<std::streamoff>(confirmed));
    std::string line;
    size_t bytes = 0;
    // The byte limit is tested before each read, so the last line may pass it and one oversized
    // line still gets through.
    while (batch.lines.size() < maxLines && bytes < maxBytes && std::getline(in, line)) {
        if (in.eof()) break;  // no newline yet: a line still being written
        batch.endOffset += line.size() + 1;
        bytes += line.size();
        if (nlohmann::json::accept(line)) batch.lines.push_back(std::move(line));
    }
    return batch;
}

void JsonLinesFile::Confirm(uint64_t endOffset) {
    std::lock_guard<std::mutex> lock(mutex);
    // Lines dropped while the batch was on its way are gone already.
    if (endOffset <= removed + confirmed) return;
    // If a batch ends at 300 and 200 bytes were dropped meanwhile, confirmed becomes 100.
    confirmed = endOffset - removed;
    if (confirmed >= FileSize()) {
        std::error_code ec;
        fs::resize_file(path, 0, ec);
        if (!ec) {
            // The sum stays the same when the file is emptied; if emptying fails, confirmed still
            // covers the sent lines.
            removed += confirmed;
            confirmed = 0;
        }
    }
    StoreConfirmed(confirmed);
}

bool JsonLinesFile::HasUnconfirmed() {
    std::lock_guard<std::mutex> lock(mutex);
    return FileSize() > confirmed;
}

uint64_t JsonLinesFile::ConfirmedLength() {
    std::lock_guard<std::mutex> lock(mutex);
    return removed + confirmed;
}

void JsonLinesFile::StoreConfirmed(uint64_t value) {
    // Written beside and renamed, so the old number is not overwritten in place.
    fs::path temp = sentPath;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << value << "\n";
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(temp, sentPath, ec);
}

}  // namespace eng
