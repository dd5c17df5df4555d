#pragma once

// Tweens: values and node properties animated over time.
//
//   using namespace eng;
//   // A node property; the tween is bound to the node and dies silently with it.
//   TweenHandle move = Tweens::Move(node->transform(), {0, 2, 0}, 0.35f).SetEase(Ease::OutBack);
//   // Any value through a getter and a setter; give an owner when the lambdas capture one.
//   Tweens::To([this] { return alpha; }, [this](float a) { SetAlpha(a); }, 0.0f, 0.5f)
//       .SetOwner(gameObject())
//       .OnComplete([this] { Hide(); });
//   // A road: speed-based (the duration argument is a speed), constant speed, facing ahead.
//   curRunningTween = Tweens::Path(root, points, 15.0f, PathType::CatmullRom, 10)
//       .SetSpeedBased().SetEase(Ease::Linear).SetLookAt(0.01f)
//       .OnComplete([this] { EndRunningHandle(); });
//   curRunningTween.SetTimeScale(runMultiplier);   // a no-op once the tween is gone
//   curRunningTween.Kill();                        // kill action only
//
// A tween starts at the next tween update after its creation and reads its start values then.
// Default easing OutQuad. Within one update: start action (first update only), value, step
// action, complete action; the kill action runs at the end of the tween pass. Complete() and
// Kill(true) apply the end value, run the step and complete actions and kill. Every call on a
// killed tween is ignored. A handle is weak: it never keeps a tween alive.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Path.h"

namespace eng {

class GameObject;
class Transform;
class TweenManager;

// Restart jumps back to the start; Yoyo plays every other loop backwards; Incremental adds the
// change again on every loop.
enum class LoopType { Restart, Yoyo, Incremental };

// Fast turns each Euler axis the short way round ([-180, 180]); FastBeyond360 turns by the full
// difference (0 → -360 is one whole turn).
enum class RotateMode { Fast, FastBeyond360 };

class TweenHandle {
public:
    TweenHandle() = default;

    // Alive: not killed, not completed-and-gone. False for an empty handle.
    bool IsActive() const;
    // Alive and not paused.
    bool IsPlaying() const;

    TweenHandle SetEase(Ease ease) const;
    // The curve is evaluated at elapsed / duration × (time of its last key).
    TweenHandle SetEase(const AnimationCurve& curve) const;
    TweenHandle SetTimeScale(float scale) const;
    // The tween's own time scale; 0 for a dead handle.
    float GetTimeScale() const;
    // count = total number of plays; -1 loops for ever.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // true: runs on real time, unaffected by the global time scale.
    TweenHandle SetUpdate(bool realTime) const;
    TweenHandle SetDelay(float seconds) const;
    // The duration given at creation is read as a speed (units per second); the duration becomes
    // the length of the change ÷ speed when the tween starts.
    TweenHandle SetSpeedBased(bool speedBased = true) const;
    // Killed silently (no kill action) as soon as the owner is gone.
    TweenHandle SetOwner(Ref<GameObject> owner) const;
    // The tween only poses what is drawn (a spinner, a fading label): while the engine's
    // presentation is paused (a headless run) it sets nothing, and keeps its clock, its loops and
    // its actions as ever. Its actions must not read what it sets.
    TweenHandle SetPresentationOnly(bool presentationOnly = true) const;

    TweenHandle OnStart(std::function<void()> action) const;
    TweenHandle OnUpdate(std::function<void()> action) const;
    TweenHandle OnComplete(std::function<void()> action) const;
    TweenHandle OnKill(std::function<void()> action) const;

    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;

    // Seconds played, loops included.
    float Elapsed() const;
    // One loop's duration (for a speed-based tween known once it has started).
    float Duration() const;
    // Fraction of the current loop played, 0..1.
    float ElapsedPercentage() const;
    int CompletedLoops() const;

    // Path tweens: face the path point this far ahead (fraction of the raw path parameter).
    TweenHandle SetLookAt(float lookAhead) const;
    // Path tweens: length of the path (before the first update, from the node's current place).
    float PathLength() const;
    // Path tweens: position at a fraction of the path's length.
    Vector3 PathPositionAt(float percentage) const;

    bool operator==(const TweenHandle&) const = default;
    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenManager;
    TweenHandle(uint32_t managerValue, uint32_t slotValue, uint32_t generationValue)
        : managerId(managerValue), slot(slotValue), generation(generationValue) {}

    uint32_t managerId = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

// Factories on the current engine's tween manager. Those that take a Transform* bind its object
// as the owner. A null transform or no engine gives an empty handle.
namespace Tweens {

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration);
TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
               float duration);
TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
               float duration);
TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
               float duration);

TweenHandle Move(Transform* target, Vector3 end, float duration);
TweenHandle MoveX(Transform* target, float end, float duration);
TweenHandle MoveY(Transform* target, float end, float duration);
TweenHandle MoveZ(Transform* target, float end, float duration);
TweenHandle MoveLocal(Transform* target, Vector3 end, float duration);
TweenHandle MoveLocalX(Transform* target, float end, float duration);
TweenHandle MoveLocalY(Transform* target, float end, float duration);
TweenHandle MoveLocalZ(Transform* target, float end, float duration);
TweenHandle LocalScale(Transform* target, Vector3 end, float duration);
TweenHandle Scale(Transform* target, float end, float duration);

// Euler angles in degrees (world or local).
TweenHandle Rotate(Transform* target, Vector3 endEuler, float duration,
                   RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform* target, Vector3 endEuler, float duration,
                        RotateMode mode = RotateMode::Fast);

// X and Z move linearly, Y rises by `power` and falls back `numJumps` times on top of its own
// change; the whole jump follows the tween's easing (OutQuad unless set).
TweenHandle Jump(Transform* target, Vector3 end, float power, int numJumps, float duration);
TweenHandle LocalJump(Transform* target, Vector3 end, float power, int numJumps, float duration);

// Shakes around the start value and end exactly on it: ⌊vibrato × duration⌋ (at least 2)
// straight moves between random offsets whose direction turns by 180° ± randomness, shrinking to
// nothing when fadeOut is set. A single strength shakes the position in the node's XY plane, the
// rotation and scale on all three axes. Random numbers come from the manager (TweenManager::Seed).
TweenHandle ShakePosition(Transform* target, float duration, float strength, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
TweenHandle ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
TweenHandle ShakeRotation(Transform* target, float duration, float strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakeScale(Transform* target, float duration, float strength, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true);

// Springs away from the start value by `punch` and back, overshooting the other way by
// `elasticity` (0..1) of each swing, and ends on the start value.
TweenHandle PunchScale(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenHandle PunchPosition(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
TweenHandle PunchRotation(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);

// Along waypoints from the node's current position (which becomes the first waypoint unless the
// first given waypoint is already there). For cubic Bézier, after the start the waypoints come
// in triples (W, Ca, Cb); waypoints that open with a start point of their own (one more than a
// multiple of three) are reached from the node by a straight segment and then followed as given.
// Position follows the arc length, so linear easing is constant speed.
TweenHandle Path(Transform* target, std::vector<Vector3> waypoints, float duration,
                 PathType type = PathType::CatmullRom, int resolution = 10);
TweenHandle LocalPath(Transform* target, std::vector<Vector3> waypoints, float duration,
                      PathType type = PathType::CatmullRom, int resolution = 10);

}  // namespace Tweens

}  // namespace eng
