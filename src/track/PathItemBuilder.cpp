/*
 * Runs a preview ride as a single path tween on this object's transform. Runnig builds the tween
 * and its callbacks, Update then steers its speed and levels the object each frame, and
 * OnTriggerEnter logs markers against the tween's clock and animates the sphere on its own tweens.
 */
#include "track/PathItemBuilder.h"

#include "frame/AudioManager.h"
#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/DebugLines.h"
#include "track/MapInstance.h"

void PathItemBuilder::Runnig() {
    // The old ride has to go first, or two tweens would move the same transform.
    curTween.Kill();
    eng::Transform* self = transform();
    self->SetPosition({0, 0, 0});
    self->SetRotation(eng::Quaternion(1, 0, 0, 0));
    contacts.clear();
    TotalTime = 0.0f;
    MapInstance* m = map.Get();
    if (m == nullptr) return;
    // A map of road pieces has no Bézier road; its pieces' points are ridden the way the run
    // follows them, so every map can be previewed.
    const bool bezier = m->isBeizerPath;
    std::vector<eng::Vector3> points = bezier ? m->GetBeizerPath() : m->GetPath(0, 0);
    // With no points curTween stays killed, so Riding() does not report a ride and onRideDone is
    // not called.
    if (points.empty()) return;
    curTween = eng::Tweens::Path(self, std::move(points), RIDE_SPEED,
                                 bezier ? eng::PathType::CubicBezier : eng::PathType::CatmullRom,
                                 RIDE_RESOLUTION)
                   .SetSpeedBased()
                   .SetEase(eng::Ease::Linear)
                   .SetLookAt(RIDE_LOOK_AHEAD);
    // The callbacks hold a Ref rather than `this`, so they do nothing once the builder is gone.
    eng::Ref<PathItemBuilder> me(this);
    curTween.OnStart([me] {
        if (PathItemBuilder* b = me.Get()) b->TotalTime = b->curTween.Duration();
    });
    curTween.OnComplete([me] {
        if (PathItemBuilder* b = me.Get())
            if (b->onRideDone) b->onRideDone();
    });
}

void PathItemBuilder::Update() {
    if (isDrawSide) {
        if (eng::GameObject* across = DrawTrans.Get()) {
            eng::Transform* t = across->transform();
            const eng::Vector3 s = glm::cross(eng::Vec3::up, t->Forward());
            const eng::Vector3 at = t->GetPosition();
            eng::Debug::DrawLine(at + SIDE_LINE_HALF * s, at - SIDE_LINE_HALF * s, eng::Color::cyan,
                                 SIDE_LINE_SECONDS);
        }
    }
    // Set every frame, so a change to timeScale takes effect in the middle of a ride.
    curTween.SetTimeScale(timeScale);
    eng::Transform* self = transform();
    eng::Vector3 euler = self->GetEulerAngles();
    // Drops the roll and keeps pitch and yaw.
    euler.z = 0.0f;
    self->SetEulerAngles(euler);
}

void PathItemBuilder::OnTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.gameObject()->GetTag();
    const bool jump = tag == Tags::TAG_JUMPAD;
    const bool fall = tag == Tags::TAG_FALL_PART;
    if (!jump && !fall) return;
    // Logged before the sphere check, so contacts are kept even when there is no sphere to
    // animate.
    contacts.push_back({tag, curTween.Elapsed()});
    eng::GameObject* sphere = Shprere.Get();
    if (sphere == nullptr) return;
    eng::Transform* node = sphere->transform();
    if (jump) {
        eng::Tweens::LocalJump(node, {0, destHeight + 1.0f, 0}, jumpForce, 1, jumpTime)
            .SetEase(eng::Ease::Linear)
            .OnComplete([] {
                if (AudioManager* audio = AudioManager::ins.Get())
                    audio->PlaySound(SoundType::Landing);
            });
    } else {
        // The fall is relative to the height at contact: from 1 with fallHeight -3 it ends at -2.
        const float start = node->GetLocalPosition().y;
        // Writes y alone, leaving x and z as they are. The lambdas hold a bare Transform pointer,
        // hence the sphere as the tween's owner.
        eng::Tweens::To([node] { return node->GetLocalPosition().y; },
                        [node](float y) {
                            eng::Vector3 p = node->GetLocalPosition();
                            p.y = y;
                            node->SetLocalPosition(p);
                        },
                        start + fallHeight, fallTime)
            .SetEase(eng::Ease::InQuad)
            .SetOwner(eng::Ref<eng::GameObject>(sphere));
    }
}
