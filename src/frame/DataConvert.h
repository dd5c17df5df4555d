#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/GameData.h"

namespace eng {
class IPreferenceStore;
}

// Reads and writes the progress record as one compact JSON text under one preference key.
class DataConvert {
public:
    static constexpr const char* kDefaultKey = "Data";
    // Deepest nesting a record has is 3 (record, map, list); anything far deeper is damage.
    static constexpr int kMaxDepth = 8;

    // A member of a stored record that could not be read and took its new-record value.
    struct Repair {
        std::string member;
        std::string problem;  // "money: expected a 32-bit integer, found \"lots\""
    };

    // What reading the stored text gave.
    struct ReadResult {
        std::optional<GameData> record;  // nothing: no text, or it could not be read
        std::string text;                // the stored text as found
        std::string problem;             // why an existing text could not be read
        std::vector<Repair> repairs;     // members of `record` that took new-record values
    };

    DataConvert(std::shared_ptr<eng::IPreferenceStore> store, std::string key = kDefaultKey);

    const std::string key;

    // The record under `key`; nothing when the key is missing, empty or unreadable.
    std::optional<GameData> Load() const;
    ReadResult Read() const;
    // Writes the record's text and asks the store to make it durable; false when the store
    // could not write it.
    bool Save(GameData& record);
    // Writes an empty text, so the next load starts a new record.
    void DeleteData();
    // Keeps a text aside under `key` + ".replaced" (written to disk with the next save).
    void KeepAside(const std::string& text);
    std::string AsideKey() const { return key + ".replaced"; }

    // The stored text of a record: compact JSON, members in declaration order, maps as
    // {"KeyList":[...],"ValueList":[...]}, bestDist always with a decimal point.
    static std::string ToText(GameData& record);
    // Parses a stored text. Members that are missing keep the new-record values, and so do
    // members that cannot be read (a wrong type, a number out of range, an enumeration number
    // that names nothing), each listed in `repairs`. A text that is not a JSON object, is nested
    // too deep, or whose stamp cannot be read gives nothing and says why in `problem`.
    static std::optional<GameData> FromText(const std::string& text, std::string* problem = nullptr,
                                            std::vector<Repair>* repairs = nullptr);

private:
    std::shared_ptr<eng::IPreferenceStore> store;
};
