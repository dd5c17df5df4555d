#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng {

// A list of listeners that a widget calls (a button's click, a slider's new value). Listeners
// added or removed while the event runs take effect from the next call.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners;
        for (const Listener& l : snapshot)
            if (l) l(args...);
    }

private:
    std::vector<Listener> listeners;
};

}  // namespace eng
