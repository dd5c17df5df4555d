#include "platform/core/DataFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
std::string rootOverride;  // set by apps and tests; empty: use the environment or the default
}  // namespace

std::string DataFiles::Root() {
    if (!rootOverride.empty()) return rootOverride;
    if (const char* env = std::getenv("SUMBALL_DATA_DIR"); env && *env) return env;
#ifdef SUMBALL_SOURCE_DIR
    return std::string(SUMBALL_SOURCE_DIR) + "/data";
#else
    return "data";
#endif
}

void DataFiles::SetRoot(std::string folder) {
    rootOverride = std::move(folder);
}

std::string DataFiles::PathOf(const std::string& relativePath) {
    return Root() + "/" + relativePath;
}

std::optional<std::string> DataFiles::ReadText(const std::string& relativePath, std::string* error,
                                               size_t maxBytes) {
    const std::string path = PathOf(relativePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > maxBytes) {
        if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return text;
}

}  // namespace eng
