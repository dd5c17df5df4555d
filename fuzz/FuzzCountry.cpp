// Answers of the geolocation service: read as the consent screen reads them, then written back
// and read again, which must give the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/Country.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto country = Country::Parse(text);
    if (!country) return 0;
    (void)(country->regionName.find("California") != std::string::npos);
    const auto again = Country::Parse(country->ToJson().dump());
    if (!again || !(*again == *country)) std::abort();
    return 0;
}
