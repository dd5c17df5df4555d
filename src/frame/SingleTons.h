#pragma once

#include <string>

#include "frame/SingletonClaim.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

// Base of the scene managers: the first live instance of T becomes `ins`; a later duplicate
// destroys its own object. `ins` is a weak handle, so once the registered manager's object is
// gone (a scene load, a destroy) it reads as null and the next instance takes the slot.
//
// A derived manager that overrides Awake calls SingleTons<T>::Awake() first, then its own set-up.
template <class T>
class SingleTons : public eng::Component {
public:
    static inline eng::Ref<T> ins;

    // Designer setting: the registered manager survives scene loads. Set it before the object
    // becomes active (build the object switched off, or set it in its template).
    bool isDontDesTroyOnLoad = false;

    void Awake() override { RegisterSingleton(); }

protected:
    // True when this instance became (or already was) the registered one.
    bool RegisterSingleton() {
        const bool registered = ClaimSingleton(ins, static_cast<T*>(this), isDontDesTroyOnLoad);
        eng::Log::Debug("SINGLETONS  " + gameObject()->GetName());
        return registered;
    }
};
