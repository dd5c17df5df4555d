#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// Deepest nesting of arrays and objects in `text`, found by a bracket scan that skips the
// contents of strings (escapes included). It does not validate the text: a truncated or
// unbalanced text still reports the deepest level it reached.
int JsonNestingDepth(std::string_view text);

// Parses text that comes from outside the program (saves, maps, remote answers). The nesting is
// checked before parsing: nlohmann-json parses very deep trees but crashes copying or dumping
// them, so a tree deeper than `maxDepth` is refused. On failure returns nothing and, when
// `error` is given, says why in one line.
std::optional<nlohmann::ordered_json> ParseJsonCapped(std::string_view text, int maxDepth,
                                                      std::string* error = nullptr);

// Frees the whole of `tree` and leaves it null. nlohmann-json's destructor takes any tree apart
// without recursion, moving every value through a stack on the heap; the trees our capped parse
// returns are shallow, so freeing each container's members before the container costs a
// fraction of that. A tree deeper than the parse caps is left to the destructor.
void ReleaseJsonTree(nlohmann::ordered_json& tree);

}  // namespace eng
