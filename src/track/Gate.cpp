/*
 * Fades the gate's glass by distance every frame and removes enemy balls that touch it. Start
 * keeps the renderer's colour as a base, and Update changes just its alpha before writing it back.
 * A caught enemy stops running, shrinks to nothing and is then destroyed.
 */
#include "track/Gate.h"

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "player/EnemyBalls.h"
#include "track/RoadItemLinks.h"

void Gate::Start() {
    if (const eng::MeshRenderer* r = glassRenderer.Get()) color = r->color;
}

void Gate::Update() {
    const eng::GameObject* node = gateNode.Get();
    const float a = RoadItems::GlassFade(node ? node->transform() : transform(), 50.0f);
    if (a < 0.0f) return;
    color.a = a * defualtAlpha;
    if (eng::MeshRenderer* r = glassRenderer.Get()) r->color = color;
}

void Gate::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_BALL)) EnemyBallCollideHnadle(other);
}

void Gate::EnemyBallCollideHnadle(eng::Collider& other) {
    EnemyBalls* enemy = dynamic_cast<EnemyBalls*>(Balls::GetBall(&other));
    // The cast gives null both for a ball of another type and for no ball at all, so both are
    // ignored.
    if (enemy == nullptr || enemy->gameObject()->IsDestroying()) return;
    enemy->EndRunning();
    eng::Transform* pivot = enemy->modelPivot.get();
    eng::Ref<eng::GameObject> caught = enemy->gameObject();
    if (pivot == nullptr) {
        eng::Destroy(enemy->gameObject());
        return;
    }
    eng::Tweens::LocalScale(pivot, eng::Vec3::zero, 0.5f)
        .SetEase(eng::Ease::Linear)
        .SetOwner(caught)
        .OnComplete([caught] {
            // Looked up again because the object may be gone by the time the tween ends.
            if (eng::GameObject* o = caught.Get()) eng::Destroy(o);
        });
}
