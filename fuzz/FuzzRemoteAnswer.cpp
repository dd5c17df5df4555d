// Answers of the remote configuration service (and every other outside JSON) go through the
// capped parser; parsed values are copied and dumped the way the game does with them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/api/RemoteConfigValues.h"
#include "platform/core/JsonSafety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto parsed = eng::ParseJsonCapped(text, 16, &why);
    if (!parsed) return 0;
    nlohmann::ordered_json copy = *parsed;
    (void)copy.dump();
    if (parsed->is_object()) {
        eng::RemoteConfigValues values{nlohmann::json(*parsed)};
        for (const char* key : {"Is_One_Shot_Obstacle", "AOA_SwitchApps_Seconds", "x"}) {
            (void)values.GetBool(key);
            (void)values.GetInt64(key);
        }
    }
    return 0;
}
