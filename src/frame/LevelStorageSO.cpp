/*
 * Turns the parsed map index into the ordered list of map file names, checking each entry and
 * reporting faults through the reader. The returned object is never null, so a failed read shows
 * in the reader's failures and not in the result.
 */
#include "frame/LevelStorageSO.h"

#include <algorithm>

std::shared_ptr<LevelStorageSO> LevelStorageSO::Read(ConfigReader& reader,
                                                     const nlohmann::ordered_json& root) {
    reader.CheckKnownKeys(root, "$", {"format", "levelList"});
    auto so = std::make_shared<LevelStorageSO>();
    const nlohmann::ordered_json* list = reader.Member(root, "$", "levelList");
    if (!list) return so;
    if (!list->is_array() || list->empty()) {
        reader.Fail("$.levelList", "expected a non-empty array of map file names, got " +
                                       ConfigReader::Describe(*list));
        return so;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& v = (*list)[i];
        // A non-string becomes an empty name, which the length test rejects, so one message serves
        // both kinds of bad entry. At least one character must precede the ending: "a.json"
        // passes, ".json" does not.
        const std::string name = v.is_string() ? v.get<std::string>() : std::string();
        // Plain names only, so the list can never point the game at a file outside the folder.
        const bool plain = name.size() > 5 && name.size() <= 128 && name.front() != '.' &&
                           name.compare(name.size() - 5, 5, ".json") == 0 &&
                           std::all_of(name.begin(), name.end(), [](char c) {
                               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                      (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
                           });
        if (!plain) {
            reader.Fail(ConfigReader::At("$.levelList", i),
                        "expected a plain map file name ending in .json (letters, digits, _ - .), "
                        "got " +
                            ConfigReader::Describe(v));
            // Skipping moves later names down: if entry 1 of three fails, entry 2 is stored at
            // index 1.
            continue;
        }
        so->levelList.push_back(name);
    }
    return so;
}
