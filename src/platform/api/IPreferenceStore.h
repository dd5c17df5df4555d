#pragma once

#include <string>

namespace eng {

// The platform's persistent key-value store of integers and strings. A key holds one value of
// one type; reading it as the other type gives the default, and setting it replaces the value
// and its type. Changes live in memory until Save.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Makes the current values durable. False (and a log line) when they could not be written;
    // what was saved before is then still there.
    virtual bool Save() = 0;
};

}  // namespace eng
