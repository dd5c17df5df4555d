#pragma once

#include <string>

#include "platform/api/IPreferenceStore.h"

namespace eng {

// Game-side preference calls on the store registered in the current engine's services
// (engine.Services().Set<IPreferenceStore>(...)). Without one, an in-memory store is created,
// so a headless run never touches a file it was not given.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
    static IPreferenceStore& Store();
};

}  // namespace eng
