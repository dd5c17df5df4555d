/*
 * Forwards each preference call to the store in the current engine's services. Store repeats the
 * lookup on every call and keeps no pointer of its own, so values belong to the engine's store and
 * not to this class.
 */
#include "platform/core/PlayerPrefs.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/null/MemoryPreferenceStore.h"

namespace eng {

IPreferenceStore& PlayerPrefs::Store() {
    ServiceRegistry& services = Engine::Current().Services();
    if (IPreferenceStore* existing = services.Get<IPreferenceStore>()) return *existing;
    auto created = std::make_shared<MemoryPreferenceStore>();
    IPreferenceStore& ref = *created;
    // The reference is bound before this move empties the pointer. Only ownership moves, not the
    // store itself, so the reference holds for as long as the services keep it.
    services.Set<IPreferenceStore>(std::move(created));
    return ref;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store().Save();
}

}  // namespace eng
