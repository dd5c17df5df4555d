/*
 * Animates a jointed figure in code, following what its Animator was last told. Each LateUpdate
 * first reads new triggers and state changes, which may switch the clip through Play, then Step
 * advances the clip time and moves the joints part of the way to the pose Target works out. Target
 * always starts from the rest placements BindJoints recorded, so the joints must stand in their
 * rest pose when they are bound.
 */
#include "presentation/art/CharacterAnimator.h"

#include <cmath>

#include "frame/AnimString.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/art/ArtKit.h"

namespace {

// Depth first, returning the first match; the starting node itself is not tested.
eng::GameObject* FindDeep(eng::Transform* t, const std::string& name) {
    for (eng::Transform* child : t->Children()) {
        if (child->gameObject()->GetName() == name) return child->gameObject();
        if (eng::GameObject* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

eng::Quaternion Euler(float x, float y, float z) {
    return eng::EulerToQuaternion({x, y, z});
}

}  // namespace

const std::array<const char*, CharacterAnimator::JointCount>& CharacterAnimator::JointNames() {
    // The order must match the Joint enum, because BindJoints uses one index for the name, the
    // joint and the rest pose.
    static constexpr std::array<const char*, JointCount> names{
        "Art Hips", "Art Torso", "Art Head", "Art Arm L", "Art Arm R", "Art Leg L", "Art Leg R"};
    return names;
}

const char* CharacterAnimator::ClipName(Clip c) {
    switch (c) {
        case Clip::Idle:
            return AnimString::TRIGGER_HUMAN_IDLE;
        case Clip::Run:
            return AnimString::TRIGGER_HUMAN_RUN;
        case Clip::Die:
            return AnimString::TRIGGER_HUMAN_DIE;
        case Clip::Kick:
            return AnimString::TRIGGER_HUMAN_KICK;
    }
    return AnimString::TRIGGER_HUMAN_IDLE;
}

void CharacterAnimator::Awake() {
    animator = GetComponent<eng::Animator>();
    BindJoints();
}

// Whatever placement the joints have now becomes the rest pose, so calling this in the middle of a
// clip would make a bent pose the new rest. A joint that is not found is stored as null and
// skipped by Step.
void CharacterAnimator::BindJoints() {
    for (int i = 0; i < JointCount; ++i) {
        eng::GameObject* o = FindDeep(transform(), JointNames()[i]);
        joints[i] = o;
        if (o != nullptr)
            rest[i] = {o->transform()->GetLocalPosition(), o->transform()->GetLocalRotation()};
    }
    bound = true;
}

void CharacterAnimator::Play(Clip next) {
    // Asking again for the running clip must not restart it, or a repeated "Run" would freeze the
    // stride at its start. A kick does restart.
    if (next == clip && next != Clip::Kick) return;
    clip = next;
    clipTime = 0.0f;
}

void CharacterAnimator::ReadController() {
    const eng::Animator* a = animator.Get();
    if (a == nullptr) return;
    auto byName = [](const std::string& name, Clip& out) {
        for (Clip c : {Clip::Idle, Clip::Run, Clip::Die, Clip::Kick})
            if (name == ClipName(c)) {
                out = c;
                return true;
            }
        return false;
    };
    // The controller keeps its triggers for the game to inspect; the newest one is the clip the
    // game asked for last. A state played directly counts the same.
    const auto& history = a->TriggerHistory();
    if (history.size() > triggersSeen) {
        // Only the newest trigger is looked at, so of several set in one frame the last wins. A
        // name that is no clip leaves the present clip running.
        triggersSeen = history.size();
        Clip next = clip;
        if (byName(history.back(), next)) Play(next);
    }
    // Checked after the triggers, so a state change in the same frame has the final say.
    if (a->CurrentState() != stateSeen) {
        stateSeen = a->CurrentState();
        Clip next = clip;
        if (byName(stateSeen, next)) Play(next);
    }
}

void CharacterAnimator::LateUpdate() {
    ReadController();
    const eng::Animator* a = animator.Get();
    const float speed = a != nullptr ? a->speed : 1.0f;
    Step(eng::Time::DeltaTime() * speed);
}

CharacterAnimator::Pose CharacterAnimator::Target(int joint) const {
    // Joints the clip does not mention keep this rest pose as their target, which is how they
    // drift back after another clip.
    Pose p = rest[joint];
    const float t = clipTime;
    const float tau = 2.0f * eng::kPi;
    auto turn = [&](float x, float y, float z) {
        // The offset is multiplied on the right, so it turns about the joint's own rest axes.
        p.rotation = rest[joint].rotation * Euler(x, y, z);
    };
    switch (clip) {
        case Clip::Idle: {
            // Breathing: a small bob and a slow sway of the arms; the legs keep still.
            const float s = std::sin(t * tau * 0.7f);
            if (joint == Hips) p.position.y += 0.015f * s;
            if (joint == ArmL) turn(0, 0, -4.0f - 3.0f * s);
            if (joint == ArmR) turn(0, 0, 4.0f + 3.0f * s);
            if (joint == Head) turn(2.0f * s, 0, 0);
            break;
        }
        case Clip::Run: {
            const float phase = t * tau * 2.4f;
            const float s = std::sin(phase);
            // The hips bob twice per stride and are highest when s is 0, as the legs pass each
            // other.
            if (joint == Hips) p.position.y += 0.07f * std::fabs(std::cos(phase));
            if (joint == Torso) turn(10.0f, 6.0f * s, 0);
            if (joint == Head) turn(-6.0f, -4.0f * s, 0);
            if (joint == LegL) turn(-42.0f * s, 0, 0);
            if (joint == LegR) turn(42.0f * s, 0, 0);
            // Each arm swings against the leg on its own side.
            if (joint == ArmL) turn(38.0f * s, 0, -8.0f);
            if (joint == ArmR) turn(-38.0f * s, 0, 8.0f);
            break;
        }
        case Clip::Die: {
            // Topples backwards and lies flat with arms and legs spread.
            const float k = eng::Clamp01(t / 0.45f);
            const float ease = 1.0f - (1.0f - k) * (1.0f - k);
            if (joint == Hips) {
                turn(-88.0f * ease, 0, 0);
                // Heads for a fixed height of 0.22 instead of an offset from rest, so the body
                // ends at the same level whatever its hip height.
                p.position.y = eng::Lerp(rest[joint].position.y, 0.22f, ease);
                p.position.z -= 0.35f * ease;
            }
            if (joint == ArmL) turn(0, 0, -75.0f * ease);
            if (joint == ArmR) turn(0, 0, 75.0f * ease);
            if (joint == LegL) turn(0, 0, -18.0f * ease);
            if (joint == LegR) turn(0, 0, 18.0f * ease);
            if (joint == Head) turn(-20.0f * ease, 0, 0);
            break;
        }
        case Clip::Kick: {
            // Wind up, swing the right leg through, and hold the follow-through for a moment.
            const float k = eng::Clamp01(t / kKickSeconds);
            // The kick's phases by k: wind up to 0.3, swing until 0.8, hold until 0.85, then
            // return by 1.
            const float wind = k < 0.3f ? k / 0.3f : 1.0f;
            const float swing =
                k < 0.3f ? 0.0f : std::sin(eng::Clamp01((k - 0.3f) / 0.5f) * eng::kPi * 0.5f);
            const float back = k > 0.85f ? (k - 0.85f) / 0.15f : 0.0f;
            // The leg goes to 30 degrees at k 0.3, to -85 at 0.8, and back to 0 at 1.
            const float leg = (30.0f * wind - 115.0f * swing) * (1.0f - back);
            if (joint == LegR) turn(leg, 0, 0);
            if (joint == Torso) turn(-12.0f * swing * (1.0f - back), 0, 0);
            if (joint == ArmL) turn(-50.0f * swing, 0, -25.0f);
            if (joint == ArmR) turn(40.0f * swing, 0, 25.0f);
            break;
        }
    }
    return p;
}

void CharacterAnimator::Step(float delta) {
    if (!bound) BindJoints();
    // A negative step would make the blend factor below negative and push joints away from their
    // target.
    if (delta < 0.0f) delta = 0.0f;
    clipTime += delta;
    // Tested before the poses are worked out, so the first frame after a kick already aims at
    // idle.
    if (clip == Clip::Kick && clipTime >= kKickSeconds) Play(Clip::Idle);
    // Exponential smoothing gives the same motion at any frame rate: at rate 16 and 1/60 second a
    // joint covers about 23% of what remains. A step of 0 moves nothing.
    const float k = 1.0f - std::exp(-blendRate * delta);
    for (int i = 0; i < JointCount; ++i) {
        eng::GameObject* o = joints[i].Get();
        if (o == nullptr) continue;
        const Pose target = Target(i);
        eng::Transform* t = o->transform();
        t->SetLocalPosition(glm::mix(t->GetLocalPosition(), target.position, k));
        t->SetLocalRotation(glm::normalize(glm::slerp(t->GetLocalRotation(), target.rotation, k)));
    }
}
