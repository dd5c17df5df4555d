#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The geolocation service's answer: where the device's address is. Every field is text; the
// consent screen only reads regionName.
struct Country {
    std::string status;
    std::string country;
    std::string countryCode;
    std::string region;
    std::string regionName;
    std::string city;
    std::string zip;
    std::string lat;
    std::string lon;
    std::string timezone;
    std::string isp;
    std::string org;

    bool operator==(const Country&) const = default;

    // Largest answer read, and its deepest nesting: an answer is one flat object.
    static constexpr size_t MAX_BYTES = 16 * 1024;
    static constexpr int MAX_DEPTH = 8;

    // Reads an answer: a JSON object whose members of these names are text (numbers and
    // booleans are taken as their text, as services send coordinates as numbers; null reads as
    // empty). Unknown members are ignored; a missing one stays empty. Anything else (not JSON,
    // not an object, a member of these names that is an object or an array, too large or too
    // deep) gives nothing, with the reason in `why` when given.
    static std::optional<Country> Parse(std::string_view body, std::string* why = nullptr);
    nlohmann::ordered_json ToJson() const;
};
