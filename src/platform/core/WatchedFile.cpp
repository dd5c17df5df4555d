/*
 * Detects edits to one file by comparing stamps of existence, modification time and size, and
 * reads its text on request. The constructor takes the first stamp, so Poll reports only later
 * differences; ReadText leaves the stamp alone.
 */
#include "platform/core/WatchedFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

WatchedFile::WatchedFile(std::string filePath) : path(std::move(filePath)), last(Look()) {}

WatchedFile::Stamp WatchedFile::Look() const {
    Stamp s;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // A directory or a failed status query yields the default stamp, the same as a missing file.
    if (ec || !fs::is_regular_file(status)) return s;
    s.exists = true;
    s.modified = fs::last_write_time(path, ec).time_since_epoch().count();
    s.size = fs::file_size(path, ec);
    return s;
}

bool WatchedFile::Poll() {
    const Stamp now = Look();
    if (now == last) return false;
    // Stored even for a disappearance, which returns false, so the file's return differs from it.
    last = now;
    return now.exists;
}

std::optional<std::string> WatchedFile::ReadText(size_t maxBytes, std::string* why) const {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (size > maxBytes) return fail("file too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace eng
