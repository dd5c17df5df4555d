// The stored progress record comes back from disk as text we did not necessarily write (a
// truncated save, a hand edit): reading it must never crash, and whatever it accepts must write
// out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/DataConvert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::CaptureLogSink quiet;
    eng::Log::SetSink(&quiet);
    quiet.Clear();
    eng::Engine engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (auto record = DataConvert::FromText(text, &problem)) {
        const std::string again = DataConvert::ToText(*record);
        auto reread = DataConvert::FromText(again, &problem);
        if (!reread) __builtin_trap();
    }
    return 0;
}
