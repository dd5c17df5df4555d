#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace eng {

// Service locator for the outside services of the platform (preference store, random, audio,
// adverts, ...). Each interface has a null implementation registered by default where one exists.
//
// A scene asks for its services many times a frame and holds a dozen or so, so they sit in a
// short list looked up by type rather than in a hash map that hashes the type's name each time.
class ServiceRegistry {
public:
    template <class T>
    void Set(std::shared_ptr<T> service) {
        std::shared_ptr<void> stored = std::static_pointer_cast<void>(std::move(service));
        if (Entry* e = Find(typeid(T))) {
            e->service = std::move(stored);
            return;
        }
        entries.push_back({&typeid(T), std::move(stored)});
    }
    template <class T>
    T* Get() const {
        const Entry* e = Find(typeid(T));
        return e ? static_cast<T*>(e->service.get()) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> GetShared() const {
        const Entry* e = Find(typeid(T));
        return e ? std::static_pointer_cast<T>(e->service) : nullptr;
    }
    template <class T>
    void Remove() {
        for (size_t i = 0; i < entries.size(); ++i)
            if (*entries[i].type == typeid(T)) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

private:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<void> service;
    };
    const Entry* Find(const std::type_info& type) const {
        // Within one binary a type has one type_info, so its address finds it; comparing names
        // (a string compare per entry passed over) is only the fallback for types that crossed
        // from a shared library. The frame asks for the same few services over and over, so
        // where each address was last found is kept in a small table; the entry there is
        // checked, so a table left behind by a Set or a Remove only costs the walk again.
        uint32_t& hint = hints[(reinterpret_cast<uintptr_t>(&type) >> 4) % kHints];
        if (hint < entries.size() && entries[hint].type == &type) return &entries[hint];
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].type == &type) {
                hint = static_cast<uint32_t>(i);
                return &entries[i];
            }
        for (const Entry& e : entries)
            if (*e.type == type) return &e;
        return nullptr;
    }
    Entry* Find(const std::type_info& type) {
        return const_cast<Entry*>(static_cast<const ServiceRegistry*>(this)->Find(type));
    }
    std::vector<Entry> entries;
    static constexpr size_t kHints = 16;
    mutable std::array<uint32_t, kHints> hints{};
};

}  // namespace eng
