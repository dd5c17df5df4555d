/*
 * Keeps preferences in a map in memory, each value an int or a string, with Save writing nothing
 * out.
 */
#include "platform/null/MemoryPreferenceStore.h"

namespace eng {

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // A value stored as the other type counts as missing and is not converted: after
    // SetString("a", "5"), GetInt("a", 0) returns 0.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    // Replaces whatever the key held, even a string.
    values[key] = value;
}

std::string MemoryPreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    values[key] = value;
}

bool MemoryPreferenceStore::HasKey(const std::string& key) const {
    return values.count(key) > 0;
}
void MemoryPreferenceStore::DeleteKey(const std::string& key) {
    values.erase(key);
}
void MemoryPreferenceStore::DeleteAll() {
    values.clear();
}

// Only counts the calls and reports success, as the values already live in the map.
bool MemoryPreferenceStore::Save() {
    ++saves;
    return true;
}

}  // namespace eng
