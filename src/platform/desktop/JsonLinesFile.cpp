#include "platform/desktop/JsonLinesFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace eng {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path file) : path(std::move(file)) {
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
    if (tail && tail.tellg() > 0) {
        tail.seekg(-1, std::ios::end);
        if (tail.get() != '\n') std::ofstream(path, std::ios::binary | std::ios::app) << '\n';
    }
}

uint64_t JsonLinesFile::FileSize() const {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

bool JsonLinesFile::Append(const nlohmann::json& record, std::string* why) {
    const std::string line =
        record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(mutex);
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        if (why) *why = path.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    const bool closed = std::fclose(f) == 0;
    if (!(ok && closed)) {
        if (why) *why = path.string() + ": write failed";
        return false;
    }
    return true;
}

JsonLinesFile::Batch JsonLinesFile::ReadUnconfirmed(size_t maxLines, size_t maxBytes) {
    std::lock_guard<std::mutex> lock(mutex);
    Batch batch;
    batch.endOffset = confirmed;
    std::ifstream in(path, std::ios::binary);
    if (!in) return batch;
    in.seekg(static_cast<std::streamoff>(confirmed));
    std::string line;
    size_t bytes = 0;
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
    if (endOffset <= confirmed) return;
    confirmed = endOffset;
    if (confirmed >= FileSize()) {
        std::error_code ec;
        fs::resize_file(path, 0, ec);
        if (!ec) confirmed = 0;
    }
    StoreConfirmed(confirmed);
}

bool JsonLinesFile::HasUnconfirmed() {
    std::lock_guard<std::mutex> lock(mutex);
    return FileSize() > confirmed;
}

uint64_t JsonLinesFile::ConfirmedLength() {
    std::lock_guard<std::mutex> lock(mutex);
    return confirmed;
}

void JsonLinesFile::StoreConfirmed(uint64_t value) {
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
