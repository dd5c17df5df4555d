#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

// A map that keeps insertion order (entries are never removed), stored as two parallel lists.
// The records' maps are keyed by small enumerations, so a linear scan beats hashing here.
template <class K, class V>
class SerializableDictionary {
public:
    using Entry = std::pair<K, V>;

    // Used only while converting to and from text.
    std::vector<K> KeyList;
    std::vector<V> ValueList;

    bool ContainsKey(K key) const { return Find(key) != nullptr; }
    size_t Count() const { return entries.size(); }

    // Adds at the end when missing.
    V& operator[](K key) {
        if (V* v = Find(key)) return *v;
        entries.emplace_back(key, V{});
        return entries.back().second;
    }
    void Set(K key, V value) { (*this)[key] = std::move(value); }
    // The value, or `fallback` when the key is missing.
    V Get(K key, V fallback = V{}) const {
        const V* v = Find(key);
        return v ? *v : fallback;
    }
    bool TryGetValue(K key, V& out) const {
        const V* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }
    V* Find(K key) {
        for (Entry& e : entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* Find(K key) const {
        for (const Entry& e : entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    void Clear() { entries.clear(); }

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    const std::vector<Entry>& Entries() const { return entries; }

    // Fills the two lists from the map, in insertion order.
    void OnBeforeSerialize() {
        KeyList.clear();
        ValueList.clear();
        KeyList.reserve(entries.size());
        ValueList.reserve(entries.size());
        for (const Entry& e : entries) {
            KeyList.push_back(e.first);
            ValueList.push_back(e.second);
        }
    }

    // Rebuilds the map from the two lists. Lists of unequal length keep the pairs present in
    // both. A key listed twice keeps its first value: saving never writes one, so a repeat can
    // only be damage, and the first pair is the one written in the original order.
    void OnAfterDeserialize() {
        entries.clear();
        if (KeyList.size() != ValueList.size()) eng::Log::Error("Dictionary data serialize error");
        const size_t n = std::min(KeyList.size(), ValueList.size());
        entries.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (!ContainsKey(KeyList[i])) entries.emplace_back(KeyList[i], ValueList[i]);
    }

    bool operator==(const SerializableDictionary& other) const { return entries == other.entries; }

private:
    std::vector<Entry> entries;
};
