#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace eng {

// Service locator for the outside services of the platform (preference store, random, audio,
// adverts, ...). Each interface has a null implementation registered by default where one exists.
class ServiceRegistry {
public:
    template <class T>
    void Set(std::shared_ptr<T> service) {
        entries[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
    }
    template <class T>
    T* Get() const {
        auto it = entries.find(std::type_index(typeid(T)));
        return it == entries.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    std::shared_ptr<T> GetShared() const {
        auto it = entries.find(std::type_index(typeid(T)));
        return it == entries.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    void Remove() {
        entries.erase(std::type_index(typeid(T)));
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries;
};

}  // namespace eng
