#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A multicast list of callbacks. Listeners may be added or removed while the notification is
// being raised: one removed during a raise is not called afterwards, one added during it waits for
// the next raise. Raising with no listeners does nothing.
template <class... Args>
class Notification {
public:
    using Callback = std::function<void(Args...)>;
    // Names a listener so it can be removed; 0 means none.
    using Token = uint64_t;

    Token Add(Callback callback) {
        if (!callback) return 0;
        const Token token = nextToken++;
        listeners.push_back({token, std::make_shared<Callback>(std::move(callback))});
        return token;
    }

    // Removing an unknown or empty token does nothing.
    void Remove(Token token) {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->token == token) {
                listeners.erase(it);
                return;
            }
        }
    }

    void Raise(Args... args) {
        if (listeners.empty()) return;
        // The callbacks may change the list; walk a copy and skip those removed meanwhile.
        const std::vector<Entry> snapshot = listeners;
        for (const Entry& entry : snapshot) {
            if (!Contains(entry.token)) continue;
            const std::shared_ptr<Callback> keep = entry.callback;
            (*keep)(args...);
        }
    }

    bool Contains(Token token) const {
        for (const Entry& e : listeners)
            if (e.token == token) return true;
        return false;
    }
    size_t Count() const { return listeners.size(); }
    void Clear() { listeners.clear(); }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Callback> callback;
    };
    std::vector<Entry> listeners;
    Token nextToken = 1;
};
