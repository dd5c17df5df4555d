/*
 * Counts bracket depth in one pass over the raw characters, then gives the text to nlohmann's
 * parser with exceptions off, so both kinds of refusal come back as nullopt.
 */
#include "platform/desktop/CappedJson.h"

namespace eng {

std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, int maxDepth,
                                               std::string* why) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string are only text: in {"a":"[["} the depth stays at 1. The escaped
        // flag keeps \" from ending the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) {
                if (why) *why = "nested deeper than " + std::to_string(maxDepth);
                return std::nullopt;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        if (why) *why = "not valid JSON";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace eng
