#pragma once

#include "frame/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace eng {
class ParticleSystem;
class Transform;
}  // namespace eng

// A pooled visual effect. Handed out by the EffectPool, it returns itself to its stack when its
// life time has run out, unless it is set to be destroyed instead or to stay out.
class Effect : public eng::Component {
public:
    EffectType effectType = EffectType::None;
    bool isNotAutoPushToPool = false;
    bool isDestroyOnPush = false;
    bool isDisableOnPushPool = true;
    float lifeTime = 2.0f;
    eng::RoutineHandle curCoroutine;
    eng::Vector3 offsetPos{0, 0, 0};
    eng::Vector3 offsetRot{0, 0, 0};  // Euler degrees
    eng::Quaternion offsetRotation{1, 0, 0, 0};
    float localScale = 1.0f;
    eng::ParticleSystem* particle = nullptr;  // found on the effect's own object when not set

    void Awake() override;
    void OnDisable() override { countdownRunning = false; }

    // Places the effect's offsets relative to `charTrans`; grows it with `targetTrans` (may be
    // null). Called by the user right after Pop.
    void SetupEffect(eng::Transform* charTrans, eng::Transform* targetTrans);

    void OnSpawn();
    void OnDespawn();

    // True while the effect sits in its kind's stack (so it is never stacked twice).
    bool inPool = false;

private:
    // Whether curCoroutine may still be waiting: switching the object off or the countdown's
    // end stops it, and then there is nothing to stop.
    bool countdownRunning = false;
};
