/*
 * Holds preferences in memory and stores them as one JSON object with a backup beside it.
 * Construction loads the main file, or else the backup, or else starts empty; the getters and
 * setters work on memory, and Save writes it out. Save fills and syncs a temporary file, keeps the
 * current file as the backup, then renames the temporary one into place. The fileIsGood flag links
 * the two: it is set by loading a good main file or by replacing it, and Save makes a backup only
 * when it is set.
 */
#include "platform/core/JsonFilePreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/core/JsonSafety.h"
#include "platform/core/Log.h"

namespace eng {

namespace {

// Missing is kept apart from Bad because Load moves a Bad file aside and logs it, while a missing
// file without a backup is an ordinary first start.
enum class ReadResult { Missing, Good, Bad };

std::string Quote(const std::filesystem::path& p) {
    std::string out = p.string();
    out.insert(out.begin(), '\'');
    out.push_back('\'');
    return out;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Reads one store file into `out`. `reason` says why a file is Bad.
ReadResult ReadStoreFile(const std::filesystem::path& file, MemoryPreferenceStore& out,
                         std::string& reason) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // exists() also returns false when the check itself fails. An empty ec means that the file
        // is truly absent.
        if (!ec) return ReadResult::Missing;
        reason = ec.message();
        return ReadResult::Bad;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = "cannot be opened: " + ErrnoText(errno);
        return ReadResult::Bad;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        reason = "read failed";
        return ReadResult::Bad;
    }
    const std::string text = buffer.str();

    std::string error;
    auto json = ParseJsonCapped(text, JsonFilePreferenceStore::kMaxDepth, &error);
    if (!json) {
        reason = error;
        return ReadResult::Bad;
    }
    if (!json->is_object()) {
        reason = "not a JSON object";
        return ReadResult::Bad;
    }
    // Values are gathered here and moved to the caller only at the end, so a bad entry halfway
    // leaves `out` untouched. Load relies on this when it reads the main file and then the backup
    // into the same store.
    MemoryPreferenceStore loaded;
    for (const auto& [key, value] : json->items()) {
        if (value.is_string()) {
            loaded.SetString(key, value.get<std::string>());
        } else if (value.is_number_integer()) {
            const auto wide = value.get<int64_t>();
            // An unsigned value above the int64_t range wraps when read as signed:
            // 18446744073709551615 becomes -1 and would pass the range test below. The unsigned
            // check catches it first.
            const bool fits = !value.is_number_unsigned() || value.get<uint64_t>() <= INT32_MAX;
            if (!fits || wide < std::numeric_limits<int>::min() ||
                wide > std::numeric_limits<int>::max()) {
                reason = "value of '" + key + "' is out of the integer range";
                return ReadResult::Bad;
            }
            loaded.SetInt(key, static_cast<int>(wide));
        } else {
            reason = "value of '" + key + "' is neither an integer nor a string";
            return ReadResult::Bad;
        }
    }
    out = std::move(loaded);
    return ReadResult::Good;
}

bool WriteAll(JsonFilePreferenceStore::WriteCall call, int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // A write may accept only part of the data: if 40 of 100 bytes are taken, the next call
        // starts at byte 40 with 60 left. A call interrupted by a signal is simply repeated.
        const ssize_t n = call(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A rename is an entry in the folder, so the folder itself has to be synced for the new file name
// to survive a power loss. An empty path means the current folder.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

JsonFilePreferenceStore::JsonFilePreferenceStore(std::filesystem::path file)
    : path(std::move(file)), writeCall(&::write) {
    Load();
}

void JsonFilePreferenceStore::SetWriteCall(WriteCall call) {
    // Null restores the system's write.
    writeCall = call ? call : &::write;
}

std::filesystem::path JsonFilePreferenceStore::WithSuffix(const char* suffix) const {
    std::filesystem::path p = path;
    // Appends to the whole file name rather than replacing the extension: "prefs.json" becomes
    // "prefs.json.bak".
    p += suffix;
    return p;
}

void JsonFilePreferenceStore::Load() {
    std::string reason;
    const ReadResult main = ReadStoreFile(path, values, reason);
    if (main == ReadResult::Good) {
        fileIsGood = true;
        return;
    }

    std::string line;
    if (main == ReadResult::Bad) {
        line = "Preferences file " + Quote(path) + " is unreadable (" + reason + ")";
        std::error_code ec;
        // Moving the unreadable file aside keeps its content from being overwritten by the next
        // save.
        std::filesystem::rename(path, BadPath(), ec);
        if (ec)
            line += "; could not keep it aside as " + Quote(BadPath()) + ": " + ec.message();
        else
            line += "; kept aside as " + Quote(BadPath());
    }

    // A missing file beside a backup means a save stopped between its two renames.
    std::string backupReason;
    // If this fails as well, the store stays as it was before loading. After a successful restore
    // fileIsGood is not set, since the main file is still absent or bad.
    const ReadResult backup = ReadStoreFile(BackupPath(), values, backupReason);
    if (backup == ReadResult::Good) {
        if (line.empty()) line = "Preferences file " + Quote(path) + " is missing";
        line += "; restored from " + Quote(BackupPath());
    } else if (!line.empty() || backup == ReadResult::Bad) {
        if (line.empty()) line = "Preferences file " + Quote(path) + " is missing";
        if (backup == ReadResult::Bad)
            line +=
                "; the backup " + Quote(BackupPath()) + " is unreadable too (" + backupReason + ")";
        line += "; starting with empty preferences";
    }
    if (!line.empty()) Log::Warning(line);
}

int JsonFilePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return values.GetInt(key, defaultValue);
}
void JsonFilePreferenceStore::SetInt(const std::string& key, int value) {
    values.SetInt(key, value);
}
std::string JsonFilePreferenceStore::GetString(const std::string& key,
                                               const std::string& defaultValue) const {
    return values.GetString(key, defaultValue);
}
void JsonFilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    values.SetString(key, value);
}
bool JsonFilePreferenceStore::HasKey(const std::string& key) const {
    return values.HasKey(key);
}
void JsonFilePreferenceStore::DeleteKey(const std::string& key) {
    values.DeleteKey(key);
}
void JsonFilePreferenceStore::DeleteAll() {
    values.DeleteAll();
}

void JsonFilePreferenceStore::KeepBackup() {
    // A hard link turns the current file into the backup without a moment where neither exists.
    const std::filesystem::path bak = BackupPath();
    // link() fails if the new name already exists, so the link is made under a temporary name and
    // renamed over the old backup, which is replaced in one step. A leftover from an interrupted
    // save is removed first.
    const std::filesystem::path bakTmp = WithSuffix(".bak.tmp");
    ::unlink(bakTmp.c_str());
    bool kept =
        ::link(path.c_str(), bakTmp.c_str()) == 0 && ::rename(bakTmp.c_str(), bak.c_str()) == 0;
    ::unlink(bakTmp.c_str());
    if (!kept) {
        // File systems without hard links: move the file; Load restores the backup if the save
        // stops before the new file is in place.
        kept = ::rename(path.c_str(), bak.c_str()) == 0;
    }
    if (!kept) Log::Warning("Could not keep a backup of " + Quote(path) + ": " + ErrnoText(errno));
}

bool JsonFilePreferenceStore::Save() {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Integers and strings are the two kinds of value that ReadStoreFile accepts, so what is
    // written here can be loaded again.
    for (const auto& [key, value] : values.Values()) {
        if (const int* i = std::get_if<int>(&value))
            json[key] = *i;
        else
            json[key] = std::get<std::string>(value);
    }
    // Bytes that are not UTF-8 become U+FFFD instead of failing the whole save.
    const std::string text =
        json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    // The temporary file sits in the same folder as the target, because rename can replace a file
    // in one step only within one file system.
    const std::filesystem::path tmp = WithSuffix(".tmp");
    const auto fail = [&](const std::string& what, int err) {
        // A full disk or a read-only folder fails every save the same way until it is mended:
        // one line per cause, not one per save.
        const std::string cause = what + ": " + ErrnoText(err);
        if (cause != failure)
            Log::Error("Could not save preferences to " + Quote(path) + ": " + cause +
                       "; the previous file is unchanged");
        failure = cause;
        return false;
    };

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + Quote(tmp), errno);
    // The data must reach the disk before the rename; otherwise a crash could leave the real name
    // pointing at an incomplete file.
    if (!WriteAll(writeCall, fd, text) || ::fsync(fd) != 0) {
        // Saved at once, because close and unlink may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write " + Quote(tmp), err);
    }
    // Some file systems report a failed write only at close, so this still counts as a failure
    // while the old file is in place.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot write " + Quote(tmp), err);
    }

    // After a restore from the backup this step is skipped, so the backup remains the good copy
    // until the new file is in place.
    if (fileIsGood) KeepBackup();
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        // If the backup step moved the file away, put it back.
        if (!std::filesystem::exists(path, ec)) ::rename(BackupPath().c_str(), path.c_str());
        return fail("cannot replace the file", err);
    }
    fileIsGood = true;
    // By now the new file is in place and readable. The result is still false, because the rename
    // is not confirmed to be on disk.
    if (!SyncFolder(folder)) {
        const std::string cause = "folder sync: " + ErrnoText(errno);
        if (cause != failure)
            Log::Error("Preferences written to " + Quote(path) +
                       " but the folder could not be synced: " + ErrnoText(errno));
        failure = cause;
        return false;
    }
    if (!failure.empty()) Log::Debug("Preferences saved to " + Quote(path) + " again");
    // Clearing the remembered cause lets the same failure be logged again if it returns after a
    // good save.
    failure.clear();
    return true;
}

}  // namespace eng
