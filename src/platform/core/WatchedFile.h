#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace eng {

// A file on disk that a tool keeps an eye on (a map an author is editing): Poll says when its
// modification time or size moved since the last look, and ReadText reads it whole.
class WatchedFile {
public:
    explicit WatchedFile(std::string filePath);

    // True once for each change seen since the previous call (the first call only looks). A file
    // that disappears counts as a change when it comes back.
    bool Poll();
    // The whole text, or nothing with the reason (missing, unreadable, larger than maxBytes).
    std::optional<std::string> ReadText(size_t maxBytes, std::string* why = nullptr) const;
    const std::string& Path() const { return path; }

private:
    struct Stamp {
        bool exists = false;
        int64_t modified = 0;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp Look() const;

    std::string path;
    Stamp last;
};

}  // namespace eng
