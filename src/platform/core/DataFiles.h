#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace eng {

// The folder of authored content (configuration, maps, sounds) and reading files from it. The
// folder is SUMBALL_DATA_DIR when set, else the source tree's data/ folder; apps set it from
// --data. Paths given here are relative to that folder and written by our code, not by players.
class DataFiles {
public:
    static constexpr size_t kMaxTextBytes = size_t(32) << 20;

    static std::string Root();
    static void SetRoot(std::string folder);
    // Root() + "/" + relativePath.
    static std::string PathOf(const std::string& relativePath);
    // The whole file, or nothing with the reason in `error` (missing, unreadable, too large).
    static std::optional<std::string> ReadText(const std::string& relativePath,
                                               std::string* error = nullptr,
                                               size_t maxBytes = kMaxTextBytes);
};

}  // namespace eng
