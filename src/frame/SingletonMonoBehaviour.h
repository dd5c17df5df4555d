#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

// A scene component that can be found or created on demand.
class Singlemono : public eng::Component {
public:
    // Runs on a freshly found or created instance.
    virtual void OnCreateIns() = 0;
};

// Find-or-create singleton: the first object of type T in the scene, or a new object named
// "__<T> (Singleton)" carrying a new T.
template <class T>
class SingletonMonoBehaviour : public Singlemono {
public:
    static T* ins() {
        if (T* cached = _instance.Get()) return cached;
        eng::Engine& engine = eng::Engine::Current();
        T* found = engine.FindObjectOfType<T>();
        if (found == nullptr) {
            eng::GameObject* object = engine.CreateGameObject("__" + TypeName() + " (Singleton)");
            found = object->AddComponent<T>();
        }
        _instance = found;
        found->OnCreateIns();
        return found;
    }

    void OnCreateIns() override {}

protected:
    static inline eng::Ref<T> _instance;

private:
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        // The bare class name, without namespaces.
        const size_t colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }
};
