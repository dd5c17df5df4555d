/*
 * Checks that reading a data file gives back its exact bytes, or else fails with a reason. Each
 * test writes its files into a temporary folder that serves as the data root while it runs.
 */
#include "platform/core/DataFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A data folder of its own, put back to the previous root afterwards.
class DataFilesRead : public ::testing::Test {
protected:
    void SetUp() override {
        previous = eng::DataFiles::Root();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("datafiles-" + std::to_string(::getpid()));
        fs::create_directories(folder / "sub");
        eng::DataFiles::SetRoot(folder.string());
    }
    void TearDown() override {
        eng::DataFiles::SetRoot(previous);
        fs::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode, so no platform rewrites the line endings under test.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string previous;
    fs::path folder;
};

TEST_F(DataFilesRead, ReadsTheWholeFileAsItStands) {
    // The explicit length 15 keeps the zero byte and the tail; without it the string would end
    // after ten characters.
    const std::string text = std::string("{\"a\": 1}\r\n\0tail", 15) + std::string(70000, 'x');
    Write("whole.json", text);
    std::string why;
    const auto read = eng::DataFiles::ReadText("whole.json", &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, text);
    Write("empty.json", "");
    // An empty file is a successful read, not a failure.
    EXPECT_EQ(eng::DataFiles::ReadText("empty.json"), std::string());
}

TEST_F(DataFilesRead, RefusesWhatItCannotReadWholeAndSaysWhy) {
    // One byte over the cap of 100 used below.
    Write("big.json", std::string(101, ' '));
    const struct {
        const char* file;
        size_t cap;
        const char* says;
    } cases[] = {
        {"missing.json", 1000, "cannot open"},
        {"big.json", 100, "is larger than 100 bytes"},
        {"sub", 1000, "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        EXPECT_FALSE(eng::DataFiles::ReadText(c.file, &why, c.cap));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

}  // namespace
