#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

// The claim a scene manager makes in Awake on its static slot: the first live instance takes the
// slot (kept across scene loads when asked); a later duplicate destroys its own object, whose own
// set-up still runs this frame. The slot is a weak handle, so once the holder's object is gone
// it reads as null and the next instance claims it. True when `self` holds the slot.
template <class T>
bool ClaimSingleton(eng::Ref<T>& slot, T* self, bool keepAcrossLoads) {
    T* current = slot.Get();
    if (current != nullptr && current != self) {
        eng::Destroy(self->gameObject());
        return false;
    }
    slot = self;
    if (keepAcrossLoads) eng::DontDestroyOnLoad(self->gameObject());
    return true;
}
