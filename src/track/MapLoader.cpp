/*
 * Turns map text into a checked MapData in stages, each of which can end with errors. LoadDataFile
 * reads the file, LoadText limits the size and parses the JSON, and LoadJson lets a MapReader walk
 * the tree. Errors from each stage share one format, with "$" as the path when the text as a whole
 * is at fault.
 */
#include "track/MapLoader.h"

#include "platform/core/DataFiles.h"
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

using map_reader::MapReader;

MapLoadResult MapLoader::LoadJson(const Json& root, const std::string& fileName) {
    MapReader reader(fileName);
    MapLoadResult result;
    result.map = reader.ReadMap(root);
    result.errors = std::move(reader.errors);
    // Whatever the reader filled in is dropped once it recorded an error, so Ok() is false for a
    // faulty map.
    if (!result.errors.empty()) result.map.reset();
    return result;
}

MapLoadResult MapLoader::LoadDataFile(const std::string& relativePath) {
    std::string why;
    const std::optional<std::string> text =
        eng::DataFiles::ReadText(relativePath, &why, MAX_TEXT_BYTES);
    if (!text) {
        MapLoadResult result;
        result.errors.push_back({relativePath, "$", "expected a readable map file: " + why});
        return result;
    }
    return LoadText(*text, relativePath);
}

MapLoadResult MapLoader::LoadText(std::string_view text, const std::string& fileName) {
    MapLoadResult result;
    // Tested before parsing, since text can also come from callers that did not use LoadDataFile.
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
    result = LoadJson(*root, fileName);
    // Has to follow LoadJson, which reads the tree by reference.
    eng::ReleaseJsonTree(*root);
    return result;
}
