#include "presentation/Effect.h"

#include "frame/GameManager.h"
#include "frame/Timer.h"
#include "frame/Yielders.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/ParticleSystem.h"
#include "presentation/EffectPool.h"

void Effect::Awake() {
    offsetRotation = eng::EulerToQuaternion(offsetRot);
    if (!particle) particle = gameObject()->GetComponentInChildren<eng::ParticleSystem>(true);
}

void Effect::OnSpawn() {
    if (isDisableOnPushPool) {
        gameObject()->SetActive(true);
    } else if (particle) {
        // The object stays shown between uses, so restart its particles from empty.
        particle->Stop();
        particle->Clear();
        particle->Play();
    }
    transform()->SetLocalScale(eng::Vector3(localScale));

    if (isDestroyOnPush) {
        eng::Ref<eng::GameObject> self = gameObject();
        eng::Component* host = GameManager::ins.Get();
        // Without a game manager the effect still has to go: it counts down on itself.
        if (host == nullptr) host = this;
        Timer::Schedule(host, lifeTime, [self] {
            if (eng::GameObject* go = self.Get()) eng::Destroy(go);
        });
        return;
    }
    if (!isNotAutoPushToPool) {
        // A countdown left from an earlier use (the effect was taken back early and stayed
        // shown) must not send this use back before its time.
        if (countdownRunning) StopRoutine(curCoroutine);
        eng::Ref<Effect> self = this;
        curCoroutine =
            StartRoutine(eng::Routines::Sequence().Wait(Yielders::Get(lifeTime)).Do([self] {
                Effect* effect = self.Get();
                if (!effect) return;
                effect->countdownRunning = false;
                if (EffectPool* pool = EffectPool::ins.Get())
                    pool->Push(effect->effectType, effect);
            }));
        countdownRunning = static_cast<bool>(curCoroutine);
    }
}

void Effect::OnDespawn() {
    if (isDisableOnPushPool) gameObject()->SetActive(false);
}

void Effect::SetupEffect(eng::Transform* charTrans, eng::Transform* targetTrans) {
    eng::Transform* trans = transform();
    if (charTrans) {
        const eng::Vector3 offset =
            charTrans->TransformVector(offsetPos) * trans->GetLocalScale().x;
        trans->SetPosition(trans->GetPosition() + offset);
    }
    trans->SetRotation(trans->GetRotation() * offsetRotation);
    if (targetTrans) trans->SetLocalScale(trans->GetLocalScale() * targetTrans->GetLocalScale().x);
}
