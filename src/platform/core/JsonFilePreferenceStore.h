#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/api/IPreferenceStore.h"
#include "platform/null/MemoryPreferenceStore.h"

namespace eng {

// Preference store kept in one file holding one JSON object: integers as JSON integers, strings
// as JSON strings, so each key keeps its type across runs.
//
// Every Save writes the whole file: a temporary file beside it, fsync, rename over the file,
// fsync of the folder. The file being replaced is kept as "<file>.bak". A failed write leaves
// the previous file as it was and logs an error, once for as long as
// saves keep failing for the same cause; the first good save after that says so.
//
// Loading never fails: a file that cannot be read, is not JSON, is nested too deep or holds
// values of other types is moved aside to "<file>.bad" and the backup is tried next, else the
// store starts empty. Either way one warning line says what happened.
class JsonFilePreferenceStore : public IPreferenceStore {
public:
    explicit JsonFilePreferenceStore(std::filesystem::path file);

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool Save() override;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path BackupPath() const { return WithSuffix(".bak"); }
    std::filesystem::path BadPath() const { return WithSuffix(".bad"); }

    // What writes a save's bytes: ::write, unless a test puts in one that fails the way a full
    // disk does (no small fixed-size file system is at hand where tests run). Null restores it.
    using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
    void SetWriteCall(WriteCall call);

    // The store is one flat object; anything nested deeper is not ours.
    static constexpr int kMaxDepth = 16;

private:
    std::filesystem::path WithSuffix(const char* suffix) const;
    void Load();
    void KeepBackup();

    std::filesystem::path path;
    MemoryPreferenceStore values;
    // True while the file on disk is one we loaded or wrote, so it may become the backup.
    bool fileIsGood = false;
    // Why the last save failed (empty after a good one), so each cause is logged once.
    std::string failure;
    WriteCall writeCall;
};

}  // namespace eng
