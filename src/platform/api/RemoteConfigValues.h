#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// One set of remote values and how they read as a flag or a number. Values come as JSON
// booleans, numbers or their text forms; anything else, and any key not held, reads as the
// static default (false, 0).
class RemoteConfigValues {
public:
    RemoteConfigValues() = default;
    // Members that are not booleans, numbers or strings are dropped.
    explicit RemoteConfigValues(const nlohmann::json& object);

    bool GetBool(const std::string& key) const;
    int64_t GetInt64(const std::string& key) const;
    bool Contains(const std::string& key) const { return values.contains(key); }
    size_t Size() const { return values.size(); }
    bool operator==(const RemoteConfigValues& other) const { return values == other.values; }

private:
    nlohmann::json values = nlohmann::json::object();
};

}  // namespace eng
