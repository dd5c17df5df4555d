#include "platform/core/JsonSafety.h"

#include <algorithm>

namespace eng {

int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        switch (ch) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                // A stray closer must not let a later opener hide under the cap.
                depth = std::max(0, depth - 1);
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<nlohmann::ordered_json> ParseJsonCapped(std::string_view text, int maxDepth,
                                                      std::string* error) {
    const int depth = JsonNestingDepth(text);
    if (depth > maxDepth) {
        if (error)
            *error = "nesting depth " + std::to_string(depth) + " exceeds the limit of " +
                     std::to_string(maxDepth);
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace eng
