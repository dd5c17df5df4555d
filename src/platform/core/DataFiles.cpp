#include "platform/core/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    // A plain descriptor: a stream would allocate and fill a buffer of its own for each of the
    // files read at every start, only to copy out of it.
    const std::string path = PathOf(relativePath);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
        if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        // A file cut short while it is read is not the file that was measured.
        if (got <= 0) {
            if (error) *error = "cannot read " + path;
            return std::nullopt;
        }
        done += static_cast<size_t>(got);
    }
    return text;
}

}  // namespace eng
