#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/api/IPreferenceStore.h"

namespace eng {

// Preference store that lives only in memory: tests and headless runs that must leave no file.
// Save always succeeds and counts the calls, so tests can check when the game asks to save.
class MemoryPreferenceStore : public IPreferenceStore {
public:
    using Value = std::variant<int, std::string>;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool Save() override;

    int SaveCount() const { return saves; }
    const std::map<std::string, Value>& Values() const { return values; }

private:
    std::map<std::string, Value> values;
    int saves = 0;
};

}  // namespace eng
