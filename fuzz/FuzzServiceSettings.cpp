// The services settings come from data/ and may be overridden by a file in the save folder that
// anyone can edit: any text must load, or be refused with problems, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/ServiceSettings.h"
#include "platform/core/JsonSafety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    // The same cap the desktop loader uses for these files.
    auto parsed = eng::ParseJsonCapped(text, 16, &why);
    if (!parsed) return 0;
    eng::ServiceSettings settings;
    std::vector<std::string> problems;
    settings.Overlay(nlohmann::json(*parsed), "fuzz.json", problems);
    // The save folder's file goes over the shipped one: a second overlay must be just as safe.
    settings.Overlay(nlohmann::json(*parsed), "fuzz.json", problems);
    return 0;
}
