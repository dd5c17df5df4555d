#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A multicast list of callbacks. Listeners may be added or removed while the notification is
// being raised: one removed during a raise is not called afterwards, one added during it waits for
// the next raise. Raising with no listeners does nothing.
//
// A listener lives as long as the Subscription that Listen returns: held as a member of the
// component (or state) that listens, it goes with its owner, and no callback ever runs for an
// owner that is gone. Resetting the subscription, or assigning another to it, removes it sooner.
// A subscription that outlives its notification does nothing.
template <class... Args>
class Notification {
    struct Entry {
        uint64_t token;
        std::shared_ptr<std::function<void(Args...)>> callback;
    };
    struct Listeners {
        std::vector<Entry> entries;
        uint64_t nextToken = 1;
    };

public:
    using Callback = std::function<void(Args...)>;

    class Subscription {
    public:
        Subscription() = default;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        Subscription(Subscription&& other) noexcept
            : list(std::move(other.list)), token(std::exchange(other.token, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                list = std::move(other.list);
                token = std::exchange(other.token, 0);
            }
            return *this;
        }
        ~Subscription() { Reset(); }

        // Removes the listener now; an empty subscription stays empty.
        void Reset() {
            if (auto shared = list.lock()) Notification::RemoveFrom(*shared, token);
            list.reset();
            token = 0;
        }
        // True while the listener is on its notification.
        bool Active() const {
            auto shared = list.lock();
            return shared && Notification::Holds(*shared, token);
        }

    private:
        friend class Notification;
        Subscription(std::weak_ptr<Listeners> owner, uint64_t id)
            : list(std::move(owner)), token(id) {}
        std::weak_ptr<Listeners> list;
        uint64_t token = 0;
    };

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Adds a listener for as long as the returned subscription is kept. An empty callback adds
    // nothing.
    [[nodiscard]] Subscription Listen(Callback callback) {
        if (!callback) return {};
        const uint64_t token = listeners->nextToken++;
        listeners->entries.push_back({token, std::make_shared<Callback>(std::move(callback))});
        return Subscription(listeners, token);
    }

    void Raise(Args... args) {
        if (listeners->entries.empty()) return;
        // Keeps the list alive if a callback clears it; walks a copy and skips those removed
        // meanwhile.
        const std::shared_ptr<Listeners> keepList = listeners;
        const std::vector<Entry> snapshot = listeners->entries;
        for (const Entry& entry : snapshot) {
            if (!Holds(*keepList, entry.token)) continue;
            const std::shared_ptr<Callback> keep = entry.callback;
            (*keep)(args...);
        }
    }

    size_t Count() const { return listeners->entries.size(); }
    // Drops every listener; their subscriptions then do nothing.
    void Clear() { listeners->entries.clear(); }

private:
    static void RemoveFrom(Listeners& list, uint64_t token) {
        for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
            if (it->token == token) {
                list.entries.erase(it);
                return;
            }
        }
    }
    static bool Holds(const Listeners& list, uint64_t token) {
        for (const Entry& e : list.entries)
            if (e.token == token) return true;
        return false;
    }
    std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();
};
