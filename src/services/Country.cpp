/*
 * Reads a geolocation answer into a record of text fields and writes such a record back as JSON.
 * Both directions go through ForEachField, so a field added to that list is read and written
 * alike.
 */
#include "services/Country.h"

#include "platform/core/JsonSafety.h"

namespace {

template <class F>
void ForEachField(Country& c, F&& f) {
    f("status", c.status);
    f("country", c.country);
    f("countryCode", c.countryCode);
    f("region", c.region);
    f("regionName", c.regionName);
    f("city", c.city);
    f("zip", c.zip);
    f("lat", c.lat);
    f("lon", c.lon);
    f("timezone", c.timezone);
    f("isp", c.isp);
    f("org", c.org);
}

}  // namespace

std::optional<Country> Country::Parse(std::string_view body, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<Country> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (body.size() > MAX_BYTES)
        return fail("answer larger than " + std::to_string(MAX_BYTES) + " bytes");
    std::string parseError;
    auto parsed = eng::ParseJsonCapped(body, MAX_DEPTH, &parseError);
    if (!parsed) return fail(parseError);
    if (!parsed->is_object()) return fail("the answer is not a JSON object");
    Country out;
    std::string problem;
    ForEachField(out, [&](const char* key, std::string& field) {
        // Once one field has failed the rest are skipped, so the first problem is the one
        // reported. Absent or null members keep their defaults.
        if (!problem.empty()) return;
        auto it = parsed->find(key);
        if (it == parsed->end() || it->is_null()) return;
        // Numbers and booleans are kept as their JSON text, so 37.5 becomes "37.5"; an array or
        // object fails the whole parse.
        if (it->is_string())
            field = it->get<std::string>();
        else if (it->is_number() || it->is_boolean())
            field = it->dump();
        else
            problem = std::string("member \"") + key + "\" is not text";
    });
    if (!problem.empty()) return fail(problem);
    return out;
}

nlohmann::ordered_json Country::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // ForEachField needs a record it may change, and this method is const.
    Country copy = *this;
    ForEachField(copy, [&](const char* key, std::string& field) { out[key] = field; });
    return out;
}
