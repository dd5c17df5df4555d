// The analytics and attribution records wait in JSON lines files that the uploader reads back
// after a crash, a full disk or a hand edit. Whatever the files hold: reading never crashes,
// every line handed out is valid JSON, the confirmed length only grows, and a record appended
// after opening comes back whole as the last line (a line cut off by a crash must not swallow it).
//
// The input is the ".sent" file's text, a NUL byte, then the lines file's text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/desktop/JsonLinesFile.h"

namespace {

void Write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every input is two files written and read back: memory-backed /dev/shm keeps that fast. The
// folder goes when the fuzzer exits.
struct Scratch {
    Scratch() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "sumball-fuzz-lines-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

const std::filesystem::path& Folder() {
    static const Scratch scratch;
    return scratch.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view sent = split == std::string_view::npos ? "" : input.substr(0, split);
    const std::string_view lines =
        split == std::string_view::npos ? input : input.substr(split + 1);
    const std::filesystem::path file = Folder() / "events.jsonl";
    Write(file.string() + ".sent", sent);
    Write(file, lines);

    eng::JsonLinesFile store(file);
    const nlohmann::json marker = {{"fuzz", "last"}};
    if (!store.Append(marker)) std::abort();
    std::string last;
    uint64_t confirmed = store.ConfirmedLength();
    for (int round = 0; round < 10000; ++round) {
        eng::JsonLinesFile::Batch batch = store.ReadUnconfirmed(7, 4096);
        if (batch.endOffset < confirmed) __builtin_trap();
        for (const std::string& line : batch.lines) {
            if (!nlohmann::json::accept(line)) __builtin_trap();
            last = line;
        }
        if (batch.endOffset == confirmed) break;
        store.Confirm(batch.endOffset);
        confirmed = store.ConfirmedLength();
        if (confirmed == 0) break;  // everything confirmed: the file was cleared
    }
    if (last != marker.dump()) __builtin_trap();
    if (store.HasUnconfirmed()) __builtin_trap();
    return 0;
}
