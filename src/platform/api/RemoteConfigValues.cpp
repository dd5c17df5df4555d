/*
 * Keeps the scalar members of a JSON object and converts a value only when it is read. The getters
 * rely on the constructor's filter: once the boolean and number tests have failed, only a string
 * can be left, so the last get cannot throw. Text follows different rules in each getter: "yes" is
 * true as a flag but 0 as a number.
 */
#include "platform/api/RemoteConfigValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace eng {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

RemoteConfigValues::RemoteConfigValues(const nlohmann::json& object) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it->is_boolean() || it->is_number() || it->is_string()) values[it.key()] = *it;
}

bool RemoteConfigValues::GetBool(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer()) return it->get<int64_t>() != 0;
    if (it->is_number()) return it->get<double>() != 0.0;
    const std::string text = Lower(it->get<std::string>());
    return text == "true" || text == "1" || text == "yes" || text == "on";
}

int64_t RemoteConfigValues::GetInt64(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    // Must precede the signed test, which also accepts unsigned values; 2^63 reads as 0 here
    // instead of turning negative.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        return u > static_cast<uint64_t>(INT64_MAX) ? 0 : static_cast<int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number()) {
        const double d = it->get<double>();
        // Out-of-range reals have no 64-bit value: read as the default rather than overflow.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
        return static_cast<int64_t>(d);
    }
    const std::string text = it->get<std::string>();
    int64_t out = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be one integer in range: "42" gives 42, but "42x", "+42" and "1.5" give
    // 0.
    return (ec == std::errc() && ptr == end) ? out : 0;
}

}  // namespace eng
