// Answers of the geolocation service: read as the consent screen reads them, then written back
// and read again, which must give the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/Country.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto country = Country::Parse(text);
    if (!country) return 0;
    (void)(country->regionName.find("California") != std::string::npos);
    // Our own writing may be longer than what came in (every member written, text escaped), so
    // an answer near the size limit can write back past it; the limit guards outside text only.
    const std::string written = country->ToJson().dump();
    if (written.size() > Country::MAX_BYTES) return 0;
    const auto again = Country::Parse(written);
    if (!again || !(*again == *country)) std::abort();
    return 0;
}
