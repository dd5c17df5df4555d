// The Tweens:: factories and the targets behind them.

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenManager.h"
#include "platform/core/TweenTargets.h"

namespace eng {

// Each factory here wraps a target in a unique_ptr and hands it to the current engine's
// TweenManager, usually with the transform's game object as owner. The manager later calls Start
// once, when the tween first runs, and then Apply on each step with an eased fraction. Start has
// to come first, because the Apply methods work from the value or path it captured. ChangeLength
// is read right after Start, and only to turn a speed into a duration. With no current engine, or
// a null transform, a factory returns an empty handle and adds nothing.
float ChangeSize(float change) {
    return std::fabs(change);
}
float ChangeSize(const Vector2& change) {
    return glm::length(change);
}
float ChangeSize(const Vector3& change) {
    return glm::length(change);
}
// Alpha counts like the other channels, so a speed-based fade that changes nothing but alpha still
// has a length; with a size of 0 the manager would give it zero duration.
float ChangeSize(const Color& change) {
    return std::sqrt(change.r * change.r + change.g * change.g + change.b * change.b +
                     change.a * change.a);
}

// ---------------------------------------------------------------------------------------------
// Rotation

void RotateTarget::Start(std::mt19937&) {
    start = local ? transform->GetLocalEulerAngles() : transform->GetEulerAngles();
    // Fast takes each axis's change from DeltaAngle. Any other mode uses the plain difference,
    // which keeps whole turns: from 0 to 720 is a change of 720, two full spins.
    if (mode == RotateMode::Fast) {
        change = Vector3(DeltaAngle(start.x, end.x), DeltaAngle(start.y, end.y),
                         DeltaAngle(start.z, end.z));
    } else {
        change = end - start;
    }
}

void RotateTarget::Apply(float fraction, int extraLoops) {
    // Works from the captured start rather than the current angles, so steps don't accumulate
    // error. Completed incremental loops add whole changes: two loops plus a fraction of 0.25
    // gives start + 2.25 * change.
    const Vector3 euler = start + change * (fraction + static_cast<float>(extraLoops));
    if (local) {
        transform->SetLocalEulerAngles(euler);
    } else {
        transform->SetEulerAngles(euler);
    }
}

// ---------------------------------------------------------------------------------------------
// Jump

void JumpTarget::Start(std::mt19937&) {
    // Must read the same space that Apply writes, since the end point is taken to be in that space
    // too.
    start = local ? transform->GetLocalPosition() : transform->GetPosition();
}

// The loop count is ignored, so an incremental loop repeats the same arc instead of travelling on.
void JumpTarget::Apply(float fraction, int /*extraLoops*/) {
    Vector3 p = start + (end - start) * fraction;
    // Overshooting easings can leave 0..1, where phase would start another hop: one jump at
    // fraction 1.05 has phase 0.05 and would lift the node by 0.19 * power. Outside the range only
    // the straight line applies.
    if (fraction > 0.0f && fraction < 1.0f) {
        // Each hop is a parabola: up eased out, down eased in, peaking at `power`.
        const float x = fraction * static_cast<float>(jumps);
        const float phase = x - std::floor(x);
        // The factor 4 brings the top of phase * (1 - phase), which is 0.25, up to 1. With two
        // jumps, fraction 0.25 gives x = 0.5 and the full power; fraction 0.5 gives x = 1, phase
        // 0, back on the line.
        p.y += power * 4.0f * phase * (1.0f - phase);
    }
    if (local) {
        transform->SetLocalPosition(p);
    } else {
        transform->SetPosition(p);
    }
}

// ---------------------------------------------------------------------------------------------
// Shake and punch

OffsetChainTarget::OffsetChainTarget(Transform* target, Property prop, int segmentCount,
                                     Shake shakeSettings, bool snap)
    : transform(target),
      property(prop),
      segments(std::max(segmentCount, 2)),
      isShake(true),
      shake(shakeSettings),
      snapping(snap) {}

// Two segments are the minimum because the chain's first and last offsets are zero: a single
// segment would have no offset in between and nothing would move.
OffsetChainTarget::OffsetChainTarget(Transform* target, Property prop, int segmentCount,
                                     Punch punchSettings)
    : transform(target),
      property(prop),
      segments(std::max(segmentCount, 2)),
      isShake(false),
      punch(punchSettings) {}

Vector3 OffsetChainTarget::Read() const {
    switch (property) {
        case Property::LocalPosition:
            return transform->GetLocalPosition();
        case Property::LocalEuler:
            return transform->GetLocalEulerAngles();
        case Property::LocalScale:
            return transform->GetLocalScale();
    }
    // Reached only if property holds a value outside the enumeration.
    return Vector3(0.0f);
}

// Has to cover the same properties as Read, since Apply writes back a value built on what Read
// returned.
void OffsetChainTarget::Write(const Vector3& value) const {
    switch (property) {
        case Property::LocalPosition:
            transform->SetLocalPosition(value);
            break;
        case Property::LocalEuler:
            transform->SetLocalEulerAngles(value);
            break;
        case Property::LocalScale:
            transform->SetLocalScale(value);
            break;
    }
}

void OffsetChainTarget::Start(std::mt19937& random) {
    start = Read();
    // One more entry than segments. The loops below fill 1 to segments - 1, which leaves both ends
    // zero so the motion leaves from and returns to the start value.
    offsets.assign(static_cast<size_t>(segments) + 1, Vector3(0.0f));
    const float n = static_cast<float>(segments);
    if (isShake) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Degrees by which each swing may stray from the exact opposite direction: 0 shakes back
        // and forth along one line, 180 allows any direction.
        const float spread = std::clamp(shake.randomness, 0.0f, 180.0f);
        float angle = unit(random) * 360.0f;
        for (int i = 1; i < segments; ++i) {
            // The first offset keeps the random starting angle; later ones turn about half a
            // circle from the previous one. A spread of 90 gives a turn between 90 and 270
            // degrees.
            if (i > 1) angle += 180.0f + (unit(random) * 2.0f - 1.0f) * spread;
            // With 10 segments the fade runs from 0.9 at the first offset down to 0.1 at the
            // ninth.
            const float size = shake.fadeOut ? 1.0f - static_cast<float>(i) / n : 1.0f;
            // The depth draw happens only for non-planar shakes, so switching planar also shifts
            // every later number of a seeded run.
            const float rad = angle * kDeg2Rad;
            // Off the plane, alternate sides so that depth swings back and forth as well.
            const float depth = shake.planar ? 0.0f : ((i & 1) ? 1.0f : -1.0f) * unit(random);
            Vector3 o = Vector3(std::cos(rad), std::sin(rad), depth) * shake.strength * size;
            // Rounds the offset, not the resulting value: a start of 0.3 with an offset of 1 gives
            // 1.3. Values between two offsets are still interpolated and so not whole.
            if (snapping) o = glm::round(o);
            offsets[static_cast<size_t>(i)] = o;
        }
    } else {
        // Scales the swings to the opposite side: 0 returns just to the start value, 1 swings back
        // as far as the fade allows.
        const float elasticity = std::clamp(punch.elasticity, 0.0f, 1.0f);
        for (int i = 1; i < segments; ++i) {
            // Unlike a fading shake, the first offset has full size. With 10 segments and
            // elasticity 0.5 the factors run 1.0, -0.45, 0.8 and so on.
            const float size = 1.0f - static_cast<float>(i - 1) / n;
            const float side = (i & 1) ? 1.0f : -elasticity;
            offsets[static_cast<size_t>(i)] = punch.punch * (size * side);
        }
    }
}

// Sums the distances along the whole chain, as the net change is zero and would give a speed-based
// tween no duration. Before Start the chain is empty and the result is 0.
float OffsetChainTarget::ChangeLength() const {
    float total = 0.0f;
    for (size_t i = 1; i < offsets.size(); ++i) total += glm::length(offsets[i] - offsets[i - 1]);
    return total;
}

void OffsetChainTarget::Apply(float fraction, int /*extraLoops*/) {
    // Both ends restore the captured value exactly. Overshooting fractions end here as well, which
    // keeps the index below from going negative.
    if (fraction <= 0.0f || fraction >= 1.0f) {
        Write(start);
        return;
    }
    const float x = fraction * static_cast<float>(segments);
    // Capped so that i + 1 stays a valid index. With 10 segments, fraction 0.35 gives x = 3.5:
    // halfway between offsets 3 and 4.
    const int i = std::min(static_cast<int>(x), segments - 1);
    const float f = x - static_cast<float>(i);
    const Vector3& a = offsets[static_cast<size_t>(i)];
    const Vector3& b = offsets[static_cast<size_t>(i) + 1];
    Write(start + a + (b - a) * f);
}

// ---------------------------------------------------------------------------------------------
// Path

Vector3 PathTarget::CurrentPosition() const {
    return local ? transform->GetLocalPosition() : transform->GetPosition();
}

void PathTarget::Build(const Vector3& from) {
    std::vector<Vector3> points;
    // Room for the largest case, the Bezier lead-in, which adds the node's position and two
    // control points.
    points.reserve(waypoints.size() + 3);
    // A first waypoint on the node's own position already serves as the start; adding the position
    // again would create a zero-length segment.
    const bool atStart = !waypoints.empty() && glm::length(waypoints.front() - from) <= 1e-4f;
    // A remainder of 1 means a start point plus whole groups of three, such as 4 or 7 waypoints.
    // With other counts the node's position becomes the curve's start.
    if (type == PathType::CubicBezier && !atStart && waypoints.size() % 3 == 1) {
        // The curve brings its own start point and the node stands elsewhere (a follower set
        // behind the leader on the same road): a straight segment takes the node to that start,
        // so it then runs on the very curve it was given instead of a bent copy of it.
        const Vector3 toStart = waypoints.front() - from;
        points.push_back(from);
        points.push_back(waypoints.front());
        // Each group is stored as end point, then its two control points. Controls at one and two
        // thirds of the line keep the lead-in straight and evenly paced. Four waypoints become
        // seven points: the node's position and two groups.
        points.push_back(from + toStart / 3.0f);
        points.push_back(from + toStart * (2.0f / 3.0f));
        points.insert(points.end(), waypoints.begin() + 1, waypoints.end());
    } else {
        if (!atStart) points.push_back(from);
        points.insert(points.end(), waypoints.begin(), waypoints.end());
    }
    if (type == PathType::CubicBezier && (points.size() - 1) % 3 != 0)
        Log::Warning(
            "Bezier path: waypoints after the start must come in threes (point, two "
            "control points); the last incomplete group is ignored");
    path = eng::Path(type, std::move(points), resolution);
    // The old hint refers to the previous path's table, so it goes back to its initial value.
    searchHint = 1;
    built = true;
    builtFrom = from;
}

void PathTarget::Start(std::mt19937&) {
    const Vector3 from = CurrentPosition();
    // GetPath may have built the path already. It is reused only if the node has not moved since;
    // otherwise it would begin at an outdated position.
    if (!built || from != builtFrom) Build(from);
}

// Makes the path available before the tween starts. The pointer refers to a member, so a rebuild
// in Start replaces the contents behind it, and it lasts only as long as this target.
const eng::Path* PathTarget::GetPath() {
    if (!built) Build(CurrentPosition());
    return &path;
}

void PathTarget::Apply(float fraction, int /*extraLoops*/) {
    Vector3 p(0.0f);
    float u = 0.0f;
    // Yields the position, the raw parameter u needed for looking ahead, and an updated hint for
    // the next step's search.
    path.SampleAtPercentage(fraction, &p, &u, &searchHint);
    Transform* parent = transform->GetParent();
    bool facesAhead = false;
    Quaternion heading = IdentityRotation();
    if (lookAhead > 0.0f) {
        const Vector3 ahead = path.PointAtRaw(std::min(u + lookAhead, 1.0f));
        Vector3 dir = ahead - p;
        // Points of a local path lie in the parent's space, while the heading is built as a world
        // rotation, so the direction is converted first.
        if (local && parent) dir = parent->TransformDirection(dir);
        // At the very end the point ahead is the node's own: keep the last heading.
        facesAhead = !(glm::length(dir) < 1e-5f);
        if (facesAhead) heading = LookRotation(dir, Vec3::up);
    }
    // Without a usable heading only the position is written, which leaves the node's rotation
    // untouched.
    if (!facesAhead) {
        if (local) {
            transform->SetLocalPosition(p);
        } else {
            transform->SetPosition(p);
        }
    } else if (local) {
        // The heading is a world rotation, the position a local one: place both in one change.
        transform->SetLocalPositionAndRotation(
            p, parent ? glm::inverse(parent->GetRotation()) * heading : heading);
    } else {
        transform->SetPositionAndRotation(p, heading);
    }
}

// ---------------------------------------------------------------------------------------------
// Factories

namespace {

TweenHandle AddToCurrent(std::unique_ptr<TweenTarget> target, float duration, ObjectId owner) {
    Engine* engine = Engine::CurrentOrNull();
    // The target is destroyed on this return, as ownership was already passed in.
    if (!engine) return {};
    return engine->Tweens().Add(std::move(target), duration, owner);
}

// A transform without a game object yields an empty id, and the manager then makes no owner or
// dormancy checks for the tween.
ObjectId OwnerOf(Transform* t) {
    return t->gameObject() ? t->gameObject()->GetId() : ObjectId{};
}

template <class T>
TweenHandle AddValue(Transform* t, std::function<T()> get, std::function<void(T)> set, T end,
                     float duration) {
    // Has to come before OwnerOf, which dereferences the transform.
    if (!t) return {};
    return AddToCurrent(std::make_unique<ValueTarget<T>>(std::move(get), std::move(set), end),
                        duration, OwnerOf(t));
}

enum Axis { X = 0, Y = 1, Z = 2 };

TweenHandle MoveAxis(Transform* t, int axis, float end, float duration, bool local) {
    if (!t) return {};
    std::function<float()> get = [t, axis, local] {
        return (local ? t->GetLocalPosition() : t->GetPosition())[axis];
    };
    std::function<void(float)> set = [t, axis, local](float v) {
        // Reads the position afresh at each step and replaces one component, so tweens on
        // different axes of the same node can run side by side.
        Vector3 p = local ? t->GetLocalPosition() : t->GetPosition();
        p[axis] = v;
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    };
    return AddValue<float>(t, std::move(get), std::move(set), end, duration);
}

// vibrato counts segments per second: 10 over 0.5 s gives 5, while 10 over 0.1 s gives 1 and is
// raised to 2.
int Segments(int vibrato, float duration) {
    return std::max(2, static_cast<int>(std::floor(static_cast<float>(vibrato) * duration)));
}

TweenHandle AddChain(Transform* t, float duration, OffsetChainTarget::Property property,
                     int vibrato, OffsetChainTarget::Shake shake, bool snapping) {
    if (!t) return {};
    return AddToCurrent(std::make_unique<OffsetChainTarget>(
                            t, property, Segments(vibrato, duration), shake, snapping),
                        duration, OwnerOf(t));
}

TweenHandle AddPunch(Transform* t, Vector3 punch, float duration,
                     OffsetChainTarget::Property property, int vibrato, float elasticity) {
    if (!t) return {};
    return AddToCurrent(
        std::make_unique<OffsetChainTarget>(t, property, Segments(vibrato, duration),
                                            OffsetChainTarget::Punch{punch, elasticity}),
        duration, OwnerOf(t));
}

}  // namespace

namespace Tweens {

// No owner is bound, so the tween does not end when an object its callbacks use goes away; the
// caller has to kill it before then. The getter first runs when the tween starts, not here.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration) {
    return AddToCurrent(
        std::make_unique<ValueTarget<float>>(std::move(getter), std::move(setter), end), duration,
        {});
}

TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
               float duration) {
    return AddToCurrent(
        std::make_unique<ValueTarget<Vector2>>(std::move(getter), std::move(setter), end), duration,
        {});
}

TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
               float duration) {
    return AddToCurrent(
        std::make_unique<ValueTarget<Vector3>>(std::move(getter), std::move(setter), end), duration,
        {});
}

TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
               float duration) {
    return AddToCurrent(
        std::make_unique<ValueTarget<Color>>(std::move(getter), std::move(setter), end), duration,
        {});
}

// Writes all three axes at each step, so of this and a MoveX on the same node, the one created
// later wins on x.
TweenHandle Move(Transform* t, Vector3 end, float duration) {
    return AddValue<Vector3>(
        t, [t] { return t->GetPosition(); }, [t](Vector3 p) { t->SetPosition(p); }, end, duration);
}

TweenHandle MoveX(Transform* t, float end, float duration) {
    return MoveAxis(t, X, end, duration, false);
}
TweenHandle MoveY(Transform* t, float end, float duration) {
    return MoveAxis(t, Y, end, duration, false);
}
TweenHandle MoveZ(Transform* t, float end, float duration) {
    return MoveAxis(t, Z, end, duration, false);
}

TweenHandle MoveLocal(Transform* t, Vector3 end, float duration) {
    return AddValue<Vector3>(
        t, [t] { return t->GetLocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, end,
        duration);
}

TweenHandle MoveLocalX(Transform* t, float end, float duration) {
    return MoveAxis(t, X, end, duration, true);
}
TweenHandle MoveLocalY(Transform* t, float end, float duration) {
    return MoveAxis(t, Y, end, duration, true);
}
TweenHandle MoveLocalZ(Transform* t, float end, float duration) {
    return MoveAxis(t, Z, end, duration, true);
}

TweenHandle LocalScale(Transform* t, Vector3 end, float duration) {
    return AddValue<Vector3>(
        t, [t] { return t->GetLocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, end,
        duration);
}

// Sets one value on all three axes, so a non-uniform scale such as (1, 2, 1) ends uniform.
TweenHandle Scale(Transform* t, float end, float duration) {
    return LocalScale(t, Vector3(end), duration);
}

TweenHandle Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (!t) return {};
    return AddToCurrent(std::make_unique<RotateTarget>(t, endEuler, mode, false), duration,
                        OwnerOf(t));
}

TweenHandle LocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (!t) return {};
    return AddToCurrent(std::make_unique<RotateTarget>(t, endEuler, mode, true), duration,
                        OwnerOf(t));
}

TweenHandle Jump(Transform* t, Vector3 end, float power, int numJumps, float duration) {
    if (!t) return {};
    return AddToCurrent(std::make_unique<JumpTarget>(t, end, power, numJumps, false), duration,
                        OwnerOf(t));
}

// The hop is added to the local y, so it rises along the parent's y axis rather than the world's.
TweenHandle LocalJump(Transform* t, Vector3 end, float power, int numJumps, float duration) {
    if (!t) return {};
    return AddToCurrent(std::make_unique<JumpTarget>(t, end, power, numJumps, true), duration,
                        OwnerOf(t));
}

TweenHandle ShakePosition(Transform* t, float duration, float strength, int vibrato,
                          float randomness, bool snapping, bool fadeOut) {
    return AddChain(t, duration, OffsetChainTarget::Property::LocalPosition, vibrato,
                    {Vector3(strength, strength, 0.0f), true, randomness, fadeOut}, snapping);
}

TweenHandle ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato,
                          float randomness, bool snapping, bool fadeOut) {
    // A zero z strength would cancel the depth anyway; marking the shake planar also saves its
    // random draws, which matches the overload with a single strength.
    return AddChain(t, duration, OffsetChainTarget::Property::LocalPosition, vibrato,
                    {strength, strength.z == 0.0f, randomness, fadeOut}, snapping);
}

TweenHandle ShakeRotation(Transform* t, float duration, float strength, int vibrato,
                          float randomness, bool fadeOut) {
    return AddChain(t, duration, OffsetChainTarget::Property::LocalEuler, vibrato,
                    {Vector3(strength), false, randomness, fadeOut}, false);
}

TweenHandle ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
    // Offsets are added to the scale, not multiplied: a scale of 2 with strength 0.5 stays between
    // 1.5 and 2.5.
    return AddChain(t, duration, OffsetChainTarget::Property::LocalScale, vibrato,
                    {Vector3(strength), false, randomness, fadeOut}, false);
}

TweenHandle PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    // The punch is likewise added: scale 1 with a punch of 0.2 peaks at 1.2 at the end of the
    // first segment, then swings back.
    return AddPunch(t, punch, duration, OffsetChainTarget::Property::LocalScale, vibrato,
                    elasticity);
}

TweenHandle PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
    return AddPunch(t, punch, duration, OffsetChainTarget::Property::LocalPosition, vibrato,
                    elasticity);
}

TweenHandle PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
    return AddPunch(t, punch, duration, OffsetChainTarget::Property::LocalEuler, vibrato,
                    elasticity);
}

TweenHandle Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type,
                 int resolution) {
    if (!t) return {};
    return AddToCurrent(
        std::make_unique<PathTarget>(t, std::move(waypoints), type, resolution, false), duration,
        OwnerOf(t));
}

// Waypoints are in the parent's space, so the whole path moves along with the parent.
TweenHandle LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type,
                      int resolution) {
    if (!t) return {};
    return AddToCurrent(
        std::make_unique<PathTarget>(t, std::move(waypoints), type, resolution, true), duration,
        OwnerOf(t));
}

}  // namespace Tweens

}  // namespace eng
