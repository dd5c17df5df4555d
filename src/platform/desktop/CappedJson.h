#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// Parses text from outside the game. Text nested deeper than maxDepth is refused before it
// reaches the parser (very deep documents parse but crash when copied or dumped); so is
// anything that is not valid JSON. `why` says what was wrong.
std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, int maxDepth,
                                               std::string* why = nullptr);

}  // namespace eng
