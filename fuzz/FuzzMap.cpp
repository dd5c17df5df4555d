// Map files are written by hand: any text must load or fail with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "track/MapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::CaptureLogSink quiet;
    eng::Log::SetSink(&quiet);
    quiet.Clear();
    eng::Engine engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MapLoadResult result = MapLoader::LoadText(text, "fuzz.json");
    (void)result;
    return 0;
}
