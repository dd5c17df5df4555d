#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/JsonFilePreferenceStore.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/desktop/TempFolder.h"
#include "platform/null/MemoryPreferenceStore.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The contract every store keeps, file-backed or not.
template <class T>
class PreferenceStoreContract : public ::testing::Test {
protected:
    std::unique_ptr<IPreferenceStore> Make() {
        if constexpr (std::is_same_v<T, JsonFilePreferenceStore>)
            return std::make_unique<JsonFilePreferenceStore>(folder.path / "prefs.json");
        else
            return std::make_unique<T>();
    }
    TempFolder folder;
};
using StoreTypes = ::testing::Types<MemoryPreferenceStore, JsonFilePreferenceStore>;
TYPED_TEST_SUITE(PreferenceStoreContract, StoreTypes);

TYPED_TEST(PreferenceStoreContract, KeysKeepOneValueOfOneType) {
    auto store = this->Make();
    EXPECT_FALSE(store->HasKey("Data"));
    EXPECT_EQ(store->GetInt("Data", 7), 7);
    EXPECT_EQ(store->GetString("Data", "none"), "none");

    store->SetInt("FirstGame", 1);
    store->SetString("Data", "{\"money\":5}");
    EXPECT_EQ(store->GetInt("FirstGame"), 1);
    EXPECT_EQ(store->GetString("Data"), "{\"money\":5}");
    // Reading as the other type gives the default rather than a conversion.
    EXPECT_EQ(store->GetString("FirstGame", "d"), "d");
    EXPECT_EQ(store->GetInt("Data", -1), -1);

    store->SetString("FirstGame", "now a string");
    EXPECT_EQ(store->GetInt("FirstGame", -2), -2);

    store->DeleteKey("FirstGame");
    EXPECT_FALSE(store->HasKey("FirstGame"));
    EXPECT_TRUE(store->HasKey("Data"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Data"));
    EXPECT_TRUE(store->Save());
}

class JsonFileStore : public ::testing::Test {
protected:
    fs::path File() const { return folder.path / "prefs.json"; }
    fs::path Bak() const { return folder.path / "prefs.json.bak"; }
    fs::path Bad() const { return folder.path / "prefs.json.bad"; }
    TempFolder folder;
};

TEST_F(JsonFileStore, SavedValuesComeBackWithTheirTypes) {
    {
        JsonFilePreferenceStore store(File());
        store.SetInt("daysPlayed", -2147483647 - 1);
        store.SetInt("timeInstall", 2147483647);
        store.SetString("Data", "{\"a\":[1,2]}\n\"quoted\" \xE4\xB8\xAD");
        store.SetString("CDPR/CCPA", "");
        ASSERT_TRUE(store.Save());
    }
    ScopedLogCapture log;
    JsonFilePreferenceStore again(File());
    EXPECT_EQ(again.GetInt("daysPlayed"), -2147483647 - 1);
    EXPECT_EQ(again.GetInt("timeInstall"), 2147483647);
    EXPECT_EQ(again.GetString("Data"), "{\"a\":[1,2]}\n\"quoted\" \xE4\xB8\xAD");
    EXPECT_TRUE(again.HasKey("CDPR/CCPA"));
    EXPECT_EQ(again.GetInt("CDPR/CCPA", 3), 3);
    EXPECT_TRUE(log.sink().Lines().empty());
}

TEST_F(JsonFileStore, SaveReplacesAtomicallyAndKeepsThePreviousFileAsBackup) {
    JsonFilePreferenceStore store(File());
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(Bak()));  // nothing was there to keep
    const std::string first = ReadFile(File());

    store.SetInt("level", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Bak()), first);
    EXPECT_EQ(JsonFilePreferenceStore(Bak()).GetInt("level"), 1);
    EXPECT_EQ(JsonFilePreferenceStore(File()).GetInt("level"), 2);

    // Only the file and its backup remain: no temporary files left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path)) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(JsonFileStore, BadFilesLoadEmptyWithOneWarningAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", R"({"level": 3, "Data": "{\"mon)"},
        {"not json", "level=3\n"},
        {"deep", std::string(100000, '[') + std::string(100000, ']')},
        {"deep inside object", "{\"a\":" + std::string(100000, '{')},
        {"array", "[1,2,3]"},
        {"float value", R"({"level": 1.5})"},
        {"bool value", R"({"level": true})"},
        {"nested value", R"({"level": {"v": 1}})"},
        {"null value", R"({"level": null})"},
        {"too large", R"({"level": 4294967296})"},
        {"too small", R"({"level": -2147483649})"},
        {"binary", std::string("\x00\xff\xfe{", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Bad());
        WriteFile(File(), c.text);
        ScopedLogCapture log;
        JsonFilePreferenceStore store(File());
        EXPECT_FALSE(store.HasKey("level"));
        const auto lines = log.sink().Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find("prefs.json.bad"), std::string::npos) << lines[0].text;
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadFile(Bad()), c.text);

        // The store goes on working and the next save writes a good file.
        store.SetInt("level", 4);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(JsonFilePreferenceStore(File()).GetInt("level"), 4);
        fs::remove(File());
    }
}

TEST_F(JsonFileStore, CorruptFileFallsBackToTheBackup) {
    {
        JsonFilePreferenceStore store(File());
        store.SetInt("level", 5);
        ASSERT_TRUE(store.Save());
        store.SetInt("level", 6);
        ASSERT_TRUE(store.Save());
    }
    WriteFile(File(), R"({"level": 6, "Da)");
    {
        ScopedLogCapture log;
        JsonFilePreferenceStore store(File());
        EXPECT_EQ(store.GetInt("level"), 5);
        ASSERT_EQ(log.sink().Lines().size(), 1u);
        EXPECT_NE(log.sink().Lines()[0].text.find("restored from"), std::string::npos);
        EXPECT_TRUE(fs::exists(Bad()));

        // The first save after a recovery must not turn the good backup into a copy of nothing.
        store.SetInt("level", 7);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(JsonFilePreferenceStore(Bak()).GetInt("level"), 5);
    }

    // Both unreadable: empty, still one line.
    WriteFile(File(), "garbage");
    WriteFile(Bak(), "[[[");
    ScopedLogCapture log;
    JsonFilePreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("level"));
    ASSERT_EQ(log.sink().Lines().size(), 1u);
    EXPECT_NE(log.sink().Lines()[0].text.find("starting with empty preferences"),
              std::string::npos);
}

TEST_F(JsonFileStore, MissingFileBesideABackupIsRestored) {
    // What a save leaves when it stops between moving the old file away and moving the new in.
    {
        JsonFilePreferenceStore store(Bak());
        store.SetString("Data", "record");
        ASSERT_TRUE(store.Save());
    }
    ScopedLogCapture log;
    JsonFilePreferenceStore store(File());
    EXPECT_EQ(store.GetString("Data"), "record");
    EXPECT_EQ(log.sink().Lines().size(), 1u);
}

TEST_F(JsonFileStore, FirstRunIsQuiet) {
    ScopedLogCapture log;
    JsonFilePreferenceStore store(folder.path / "new" / "deeper" / "prefs.json");
    EXPECT_TRUE(log.sink().Lines().empty());
    store.SetInt("FirstGame", 1);
    EXPECT_TRUE(store.Save());  // creates the folders it needs
    EXPECT_EQ(JsonFilePreferenceStore(store.Path()).GetInt("FirstGame"), 1);
}

TEST_F(JsonFileStore, FailedWriteKeepsThePreviousFileAndSaysSo) {
    JsonFilePreferenceStore store(File());
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadFile(File());
    const fs::path tmp = folder.path / "prefs.json.tmp";

    struct Blocker {
        const char* name;
        void (*make)(const fs::path& tmp);
    };
    const Blocker blockers[] = {
        // The temporary file cannot be created (the same as a read-only folder, also for root).
        {"cannot create", [](const fs::path& t) { fs::create_directory(t); }},
        // Every write fails with "no space left on device".
        {"disk full", [](const fs::path& t) { fs::create_symlink("/dev/full", t); }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        b.make(tmp);
        store.SetInt("level", 2);
        ScopedLogCapture log;
        EXPECT_FALSE(store.Save());
        const auto lines = log.sink().Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find("previous file is unchanged"), std::string::npos);
        EXPECT_EQ(ReadFile(File()), before);
        std::error_code ec;
        fs::remove(tmp, ec);
    }
    // Once the fault is gone, saving works again.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(JsonFilePreferenceStore(File()).GetInt("level"), 2);
}

// While the game runs, the save folder may fill up, turn read-only or vanish. Saves keep being
// asked for (every level, every trip to the background); each must leave the last good file
// loadable, the cause must be logged once rather than on every save, and the first save after
// the fault is mended must store the progress made meanwhile.
TEST_F(JsonFileStore, FolderFaultsWhileRunningLogOnceAndTheNextGoodSaveCatchesUp) {
    struct Fault {
        const char* name;
        void (*make)(JsonFilePreferenceStore& store, const fs::path& folder);
        void (*mend)(JsonFilePreferenceStore& store, const fs::path& folder);
        bool saveFails;
    };
    const Fault faults[] = {
        // Every write fails with "no space left on device".
        {"disk full",
         [](JsonFilePreferenceStore& s, const fs::path&) {
             s.SetWriteCall([](int, const void*, size_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             });
         },
         [](JsonFilePreferenceStore& s, const fs::path&) { s.SetWriteCall(nullptr); }, true},
        {"read-only folder",
         [](JsonFilePreferenceStore&, const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
             // Root writes anywhere: act as an ordinary user, the way a player runs the game.
             if (::geteuid() == 0) {
                 fs::permissions(f.parent_path(), fs::perms::others_read | fs::perms::others_exec,
                                 fs::perm_options::add);
                 ASSERT_EQ(::setegid(65534), 0);
                 ASSERT_EQ(::seteuid(65534), 0);
             }
         },
         [](JsonFilePreferenceStore&, const fs::path& f) {
             if (::getuid() == 0) {
                 ASSERT_EQ(::seteuid(0), 0);
                 ASSERT_EQ(::setegid(0), 0);
             }
             fs::permissions(f, fs::perms::owner_all, fs::perm_options::add);
         },
         true},
        // The folder (and the record in it) is gone: the save makes it again.
        {"folder deleted", [](JsonFilePreferenceStore&, const fs::path& f) { fs::remove_all(f); },
         [](JsonFilePreferenceStore&, const fs::path&) {}, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const fs::path sub = folder.path / fault.name;
        fs::create_directories(sub);
        const fs::path file = sub / "prefs.json";
        JsonFilePreferenceStore store(file);
        store.SetInt("level", 4);
        ASSERT_TRUE(store.Save());
        const std::string before = ReadFile(file);

        fault.make(store, sub);
        ScopedLogCapture log;
        for (int level = 5; level <= 7; ++level) {
            store.SetInt("level", level);
            EXPECT_EQ(store.Save(), !fault.saveFails);
        }
        if (fault.saveFails) {
            EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 1);
            EXPECT_EQ(ReadFile(file), before);
            EXPECT_EQ(JsonFilePreferenceStore(file).GetInt("level"), 4);
        } else {
            EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 0);
        }
        fault.mend(store, sub);

        store.SetInt("level", 8);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(JsonFilePreferenceStore(file).GetInt("level"), 8);
        EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), fault.saveFails ? 1 : 0);
        // A second fault after the mend is news again.
        if (fault.saveFails) {
            fault.make(store, sub);
            EXPECT_FALSE(store.Save());
            fault.mend(store, sub);
            EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 2);
        }
    }
}

TEST(PlayerPrefs, UsesTheCurrentEnginesStore) {
    {
        Engine engine;
        PlayerPrefs::SetInt("FirstGame", 1);
        EXPECT_EQ(PlayerPrefs::GetInt("FirstGame"), 1);
        EXPECT_TRUE(PlayerPrefs::Save());
    }
    Engine fresh;
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstGame"));  // nothing leaks between engines
    auto store = std::make_shared<MemoryPreferenceStore>();
    fresh.Services().Set<IPreferenceStore>(store);
    PlayerPrefs::SetString("Data", "x");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(store->GetString("Data"), "x");
    EXPECT_EQ(store->SaveCount(), 1);
}

}  // namespace
}  // namespace eng
