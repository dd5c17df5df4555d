#include "track/MapLoader.h"

#include <algorithm>

#include "platform/core/JsonSafety.h"
#include "track/MapReader.h"

using Json = nlohmann::ordered_json;

std::string MapError::ToString() const {
    return file + ": " + path + ": " + message;
}

std::string MapLoadResult::ErrorText() const {
    std::string text;
    for (const auto& e : errors) text += e.ToString() + "\n";
    return text;
}

using map_reader::Describe;
using map_reader::Index;
using map_reader::MapReader;

MapLoadResult MapLoader::LoadJson(const Json& root, const std::string& fileName) {
    MapReader reader(fileName);
    MapLoadResult result;
    result.map = reader.ReadMap(root);
    result.errors = std::move(reader.errors);
    if (!result.errors.empty()) result.map.reset();
    return result;
}

MapLoadResult MapLoader::LoadText(std::string_view text, const std::string& fileName) {
    MapLoadResult result;
    if (text.size() > MAX_TEXT_BYTES) {
        result.errors.push_back({fileName, "$",
                                 "expected a map of at most " +
                                     std::to_string(MAX_TEXT_BYTES >> 20) + " MB, got " +
                                     std::to_string(text.size()) + " bytes"});
        return result;
    }
    std::string why;
    std::optional<Json> root = eng::ParseJsonCapped(text, MAX_DEPTH, &why);
    if (!root) {
        result.errors.push_back({fileName, "$", "expected valid JSON: " + why});
        return result;
    }
    return LoadJson(*root, fileName);
}

LevelIndexResult MapLoader::LoadIndexText(std::string_view text, const std::string& fileName) {
    LevelIndexResult result;
    auto fail = [&](const std::string& path, const std::string& message) {
        result.errors.push_back({fileName, path, message});
    };
    std::string why;
    std::optional<Json> root = eng::ParseJsonCapped(text, MAX_DEPTH, &why);
    if (!root) {
        fail("$", "expected valid JSON: " + why);
        return result;
    }
    if (!root->is_object()) {
        fail("$", "expected an object, got " + Describe(*root));
        return result;
    }
    for (auto it = root->begin(); it != root->end(); ++it)
        if (it.key() != "format" && it.key() != "levelList")
            fail("$." + it.key(), "unknown key (check its spelling)");
    auto format = root->find("format");
    if (format == root->end() || !format->is_number_integer() || format->get<long long>() != FORMAT)
        fail("$.format", "expected format " + std::to_string(FORMAT));
    auto list = root->find("levelList");
    if (list == root->end() || !list->is_array() || list->empty()) {
        fail("$.levelList", "expected a non-empty array of map file names");
        return result;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& v = (*list)[i];
        const std::string path = Index("$.levelList", i);
        // Names come from a data file: only plain names inside the maps folder are taken, so
        // the list can never point the game at a file elsewhere.
        const std::string name = v.is_string() ? v.get<std::string>() : std::string();
        const bool plain = !name.empty() && name.size() <= 128 && name.front() != '.' &&
                           name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 &&
                           std::all_of(name.begin(), name.end(), [](char c) {
                               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                      (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
                           });
        if (!plain) {
            fail(path,
                 "expected a plain file name ending in .json (letters, digits, _ - .), "
                 "got " +
                     Describe(v));
            continue;
        }
        if (std::find(result.levelList.begin(), result.levelList.end(), name) !=
            result.levelList.end())
            fail(path, "expected each map once, got " + Describe(v) + " again");
        result.levelList.push_back(name);
    }
    if (!result.errors.empty()) result.levelList.clear();
    return result;
}
