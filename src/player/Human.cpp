/*
 * Makes the runner repeat the ball's jumps and falls after a delay. Start derives that delay from
 * the distance to the rig and its forward speed, and the two MakeHumanDelay methods schedule their
 * motion by it. The motion is applied to the controller's humanHeightControl node, not to this
 * object, so it carries on when the runner is replaced. Reset brings the nodes and the animation
 * back to their starting state.
 */
#include "player/Human.h"

#include <algorithm>

#include "frame/AnimString.h"
#include "frame/Timer.h"
#include "frame/Variables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "player/PlayerCon.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"

void Human::Start() {
    PlayerCon* con = PlayerCon::ins.Get();
    if (con == nullptr) return;
    if (con->humanModelHolder)
        offset = con->humanModelHolder->GetPosition() - con->transform()->GetPosition();
    // A runner marked by SetNotDefault before Start gets neither the idle trigger nor a measured
    // delay; its delay stays 0 until SetDelayTime is called.
    if (isSetDefault) {
        PlayAnim(AnimString::TRIGGER_HUMAN_IDLE);
        const float speed = con->runningState->moveForwardSpeed;
        // Distance over speed gives seconds: 3 units behind at 6 units per second is 0.5. A speed
        // of zero leaves the delay as it was.
        if (con->humanHolder && speed > 0.0f)
            delayTime =
                eng::Distance(con->humanHolder->GetPosition(), con->transform()->GetPosition()) /
                speed;
    }
}

void Human::PlayAnim(const std::string& targetAnim) {
    if (targetAnim == curAnim) return;
    eng::Animator* animator = anim.Get();
    // Takes back the previous trigger, so one not yet consumed cannot fire after the new one.
    if (animator != nullptr && !curAnim.empty()) animator->ResetTrigger(curAnim);
    curAnim = targetAnim;
    if (animator != nullptr) animator->SetTrigger(targetAnim);
}

void Human::Reset() {
    PlayerCon* con = PlayerCon::ins.Get();
    if (con != nullptr) {
        if (eng::Transform* holder = con->humanModelHolder.get()) {
            // The bonus stage leaves the runner behind at the field's entrance; take it back.
            transform()->SetParent(holder, false);
        }
        transform()->SetLocalPosition(eng::Vec3::zero);
        transform()->SetLocalRotation(eng::IdentityRotation());
        // Uses the rig's position at this moment, so the rig must already be back in place when
        // Reset is called.
        if (eng::Transform* holder = con->humanHolder.get())
            holder->SetPositionAndRotation(con->transform()->GetPosition() + offset,
                                           eng::IdentityRotation());
        // Jumps and falls leave humanHeightControl at the height they ended on, and a later fall
        // would start from there.
        for (const PlayerNode* node : {&con->humanHeightControl, &con->humanHeightControlRoot,
                                       &con->humanHeightControlTop}) {
            if (eng::Transform* t = node->get()) {
                t->SetLocalPosition(eng::Vec3::zero);
                t->SetLocalRotation(eng::IdentityRotation());
            }
        }
    }
    PlayAnim(AnimString::TRIGGER_HUMAN_IDLE);
}

namespace {

// Delayed tasks of the runner live on the game manager's side (or the controller's), so that a
// runner swapped in the meantime does not drop a jump the ball has already made.
eng::Component* DelayHost() {
    PlayerCon* con = PlayerCon::ins.Get();
    return PlayerOutside::TaskHost(con);
}

}  // namespace

void Human::MakeHumanDelayJump(float destHeight, float jumpForce, float jumpTime) {
    // Copied so that a later SetDelayTime does not alter a jump already scheduled; the task
    // captures nothing of this runner.
    const float delay = delayTime;
    Timer::Schedule(DelayHost(), delay, [destHeight, jumpForce, jumpTime, delay] {
        PlayerCon* con = PlayerCon::ins.Get();
        eng::Transform* height = con ? con->humanHeightControl.get() : nullptr;
        if (height == nullptr) return;
        // A delay of jumpTime / 0.72 or more leaves no time to jump: land at once.
        const float duration =
            std::max(0.0f, jumpTime - Variables::HUMAN_DELAY_REDUCE_RATIO * delay);
        // With the ratio at 0.72, a jumpTime of 1.0 and a delay of 0.5 leave 0.64 seconds, so the
        // landing comes 1.14 seconds after the call. destHeight is the local height to land on,
        // not a change in height.
        eng::Tweens::LocalJump(height, {0, destHeight, 0}, jumpForce, 1, duration)
            .SetEase(eng::Ease::Linear);
    });
}

void Human::MakeHumanDelayFall(float fallTime, float fallHeight) {
    Timer::Schedule(DelayHost(), delayTime, [fallTime, fallHeight] {
        PlayerCon* con = PlayerCon::ins.Get();
        eng::Transform* height = con ? con->humanHeightControl.get() : nullptr;
        if (height == nullptr) return;
        // Read when the task fires, so an earlier jump counts. fallHeight is added to it: from 2,
        // a value of -2 ends at 0.
        const float from = height->GetLocalPosition().y;
        // The lambdas hold a bare pointer, so the tween is owned by that node's object and ends
        // with it.
        eng::Tweens::To([height] { return height->GetLocalPosition().y; },
                        [height](float y) {
                            height->SetLocalPosition({0, y, 0});
                        },
                        from + fallHeight, fallTime)
            .SetEase(eng::Ease::InQuad)
            .SetOwner(height->gameObject());
    });
}
