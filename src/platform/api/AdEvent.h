#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

// A callback list that runs its subscribers in subscription order. Raising it while a subscriber
// unsubscribes (or subscribes) is safe: the raise works on a copy of the list.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    uint64_t Subscribe(Handler handler) {
        const uint64_t id = nextId++;
        handlers.emplace_back(id, std::move(handler));
        return id;
    }
    void Unsubscribe(uint64_t id) {
        std::erase_if(handlers, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { handlers.clear(); }
    size_t Count() const { return handlers.size(); }

    void Raise(Args... args) const {
        const auto copy = handlers;
        for (const auto& entry : copy)
            if (entry.second) entry.second(args...);
    }

private:
    std::vector<std::pair<uint64_t, Handler>> handlers;
    uint64_t nextId = 1;
};

}  // namespace eng
