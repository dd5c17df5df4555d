#pragma once

#include <memory>

// Plain (non-scene) singleton, created with T's parameterless constructor on first use.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }
    // Replaces the instance with a fresh one (also the reset between tests).
    static void ResetKey() { instance = std::make_unique<T>(); }

protected:
    static inline std::unique_ptr<T> instance;
};
