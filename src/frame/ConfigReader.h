#pragma once

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/Enums.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Math.h"

// One problem in an authored configuration file.
struct ConfigError {
    std::string file;
    std::string path;      // "$.soundDatas[3].file"
    std::string expected;  // what should have been there

    // "config/audio.json: $.soundDatas[3].file: expected a file name"
    std::string ToString() const { return file + ": " + path + ": " + expected; }
};

// Walks an authored JSON file and collects every problem with its file and JSON path, so a
// designer sees all mistakes of a file at once. Readers return nothing for a bad value and go on.
class ConfigReader {
public:
    using Json = nlohmann::ordered_json;
    static constexpr int kMaxDepth = 32;

    explicit ConfigReader(std::string fileName) : file(std::move(fileName)) {}

    const std::string file;
    std::vector<ConfigError> errors;

    bool Ok() const { return errors.empty(); }
    void Fail(const std::string& path, const std::string& expected);

    // Parses the text (nesting capped); the root must be an object with "format": `format`.
    std::optional<Json> ParseRoot(const std::string& text, int format);
    // Reports members of `object` that are not in `known` (misspelt keys).
    void CheckKnownKeys(const Json& object, const std::string& path,
                        std::initializer_list<const char*> known);

    // The member `key` of `object` (a missing member is reported unless a default is given).
    const Json* Member(const Json& object, const std::string& path, const char* key);
    std::optional<float> Float(const Json& object, const std::string& path, const char* key,
                               std::optional<float> fallback = std::nullopt);
    std::optional<int> Int(const Json& object, const std::string& path, const char* key,
                           std::optional<int> fallback = std::nullopt);
    std::optional<bool> Bool(const Json& object, const std::string& path, const char* key,
                             std::optional<bool> fallback = std::nullopt);
    std::optional<std::string> String(const Json& object, const std::string& path, const char* key,
                                      std::optional<std::string> fallback = std::nullopt);
    std::optional<eng::Vector3> Vector3(const Json& object, const std::string& path,
                                        const char* key,
                                        std::optional<eng::Vector3> fallback = std::nullopt);
    std::optional<eng::Color> Color(const Json& object, const std::string& path, const char* key,
                                    std::optional<eng::Color> fallback = std::nullopt);
    std::optional<eng::AnimationCurve> Curve(const Json& object, const std::string& path,
                                             const char* key);
    // A data-relative file name: no absolute path, no "..", only letters, digits, '_', '-', '.',
    // '/'. Authored lists must not be able to point the game outside its data folder.
    std::optional<std::string> DataFile(const Json& object, const std::string& path,
                                        const char* key);

    // A list indexed by an enumeration: an array of exactly EnumCount<E>() entries, entry N for
    // value N. `readEntry(entry, entryPath, value)` reads one entry. When entries are objects
    // with `idKey`, that member must name the entry's own enumeration member, so a list that has
    // slipped out of order is caught at load.
    template <class E, class T>
    std::vector<T> EnumList(
        const Json& object, const std::string& path, const char* key, const char* idKey,
        const std::function<std::optional<T>(const Json&, const std::string&, E)>& readEntry);

    static std::string Describe(const Json& value);
    // Built in one string: a reader names the path of every entry it reads, in case one is bad.
    static std::string At(const std::string& path, const char* key) {
        const size_t length = std::char_traits<char>::length(key);
        std::string out;
        out.reserve(path.size() + 1 + length);
        out.append(path).append(1, '.').append(key, length);
        return out;
    }
    static std::string At(const std::string& path, size_t index) {
        char digits[24];
        const char* last = std::to_chars(digits, digits + sizeof digits, index).ptr;
        std::string out;
        out.reserve(path.size() + 2 + static_cast<size_t>(last - digits));
        out.append(path)
            .append(1, '[')
            .append(digits, static_cast<size_t>(last - digits))
            .append(1, ']');
        return out;
    }

private:
    template <class E>
    bool CheckEntryId(const Json& entry, const std::string& entryPath, const char* idKey, E value);
};

template <class E>
bool ConfigReader::CheckEntryId(const Json& entry, const std::string& entryPath, const char* idKey,
                                E value) {
    if (!idKey || !entry.is_object()) return true;
    auto it = entry.find(idKey);
    const std::string want(EnumName(value));
    if (it == entry.end() || !it->is_string() || it->get<std::string>() != want) {
        Fail(At(entryPath, idKey), "expected \"" + want + "\" (entry " +
                                       std::to_string(ToInt(value)) + " belongs to " + want +
                                       "), got " + (it == entry.end() ? "nothing" : Describe(*it)));
        return false;
    }
    return true;
}

template <class E, class T>
std::vector<T> ConfigReader::EnumList(
    const Json& object, const std::string& path, const char* key, const char* idKey,
    const std::function<std::optional<T>(const Json&, const std::string&, E)>& readEntry) {
    std::vector<T> out;
    const std::string listPath = At(path, key);
    const Json* list = Member(object, path, key);
    if (!list) return out;
    const size_t want = static_cast<size_t>(EnumCount<E>());
    if (!list->is_array()) {
        Fail(listPath,
             "expected an array of " + std::to_string(want) + " entries, got " + Describe(*list));
        return out;
    }
    if (list->size() != want) {
        const std::string range =
            want == 1 ? "for " + std::string(EnumName(static_cast<E>(0)))
                      : "one per value, " + std::string(EnumName(static_cast<E>(0))) + " to " +
                            std::string(EnumName(static_cast<E>(want - 1)));
        Fail(listPath, "expected " + std::to_string(want) +
                           (want == 1 ? " entry (" : " entries (") + range + "), got " +
                           std::to_string(list->size()));
        return out;
    }
    out.reserve(want);
    for (size_t i = 0; i < want; ++i) {
        const E value = static_cast<E>(i);
        const std::string entryPath = At(listPath, i);
        const Json& entry = (*list)[i];
        CheckEntryId(entry, entryPath, idKey, value);
        std::optional<T> item = readEntry(entry, entryPath, value);
        out.push_back(item ? std::move(*item) : T{});
    }
    return out;
}
