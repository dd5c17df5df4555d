/*
 * Trims freed heap memory at timed intervals where glibc is present; elsewhere a pass only logs
 * and resets its timer.
 */
#include "frame/GCCollecter.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void GCCollecter::Awake() {
    eng::DontDestroyOnLoad(gameObject());
}

void GCCollecter::Update() {
    const float now = eng::Time::TimeSinceStart();
    // A pass at 12 s sets timer to 42, so the next one needs a later time.
    if (timer < now) {
        eng::Log::Debug("GARBAGE COLLECTED");
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        timer = now + kInterval;
    }
}

void GCCollecter::EnsureOne() {
    eng::Engine& engine = eng::Engine::Current();
    if (engine.FindObjectOfType<GCCollecter>(true) != nullptr) return;
    engine.CreateGameObject("GCCollecter")->AddComponent<GCCollecter>();
}
