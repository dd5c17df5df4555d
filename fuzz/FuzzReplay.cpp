// Replay files: read as `--replay` reads them, then written back and read again, which must give
// the same script and the same bytes (a replay compared with its recording is diffed as text).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::ReplayScript script;
    std::string error;
    if (!eng::ParseReplay(text, "fuzz.replay", script, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const auto& [name, content] : script.header.files)
        if (!eng::IsReplayFileName(name)) std::abort();
    const std::string written = eng::WriteReplay(script);
    eng::ReplayScript again;
    if (!eng::ParseReplay(written, "again.replay", again, error) || !(again == script))
        std::abort();
    if (eng::WriteReplay(again) != written) std::abort();
    return 0;
}
