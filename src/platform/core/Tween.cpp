/*
 * Gives callers a weak, chainable way to configure, steer and query a tween whose state lives in a
 * manager's record. Each call looks the manager up by id and the record by slot and generation,
 * then reads or writes that record directly or hands the work to the manager. When the lookup
 * fails, setters return the handle unchanged, so a chain carries on harmlessly, and queries return
 * a fixed fallback. Some settings count only until the record is marked started.
 */
#include "platform/core/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TweenManager.h"

namespace eng {

// Every handle call resolves the record afresh; a dead handle resolves to null and does nothing.
#define SUMBALL_TWEEN_RECORD(fallback)                                               \
    TweenManager* manager = TweenManager::Find(managerId);                           \
    TweenManager::Record* r = manager ? manager->Lookup(slot, generation) : nullptr; \
    if (!r) return fallback

bool TweenHandle::IsActive() const {
    SUMBALL_TWEEN_RECORD(false);
    return true;
}

bool TweenHandle::IsPlaying() const {
    SUMBALL_TWEEN_RECORD(false);
    return r->playing;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->ease = ease;
    // Dropping the curve lets the latest SetEase call win; the curve overload leaves ease as it
    // was, so a non-null curve marks that choice.
    r->curve.reset();
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->curve = std::make_unique<AnimationCurve>(curve);
    return *this;
}

TweenHandle TweenHandle::SetTimeScale(float scale) const {
    SUMBALL_TWEEN_RECORD(*this);
    // False only for NaN, which leaves the earlier scale in place; zero and negative scales are
    // stored as given.
    if (scale == scale) r->timeScale = scale;
    return *this;
}

float TweenHandle::GetTimeScale() const {
    SUMBALL_TWEEN_RECORD(0.0f);
    return r->timeScale;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    SUMBALL_TWEEN_RECORD(*this);
    // Any negative count becomes -1 (endless) and 0 becomes one play: -3 gives -1, 0 gives 1, 4
    // stays 4.
    r->loops = count < 0 ? -1 : std::max(count, 1);
    r->loopType = type;
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool realTime) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->realTime = realTime;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    SUMBALL_TWEEN_RECORD(*this);
    // The negated test also turns away NaN. A zero or negative delay is ignored, so it doesn't
    // clear one set earlier.
    if (r->started || !(seconds > 0.0f)) return *this;
    r->delay = seconds;
    // Setting a delay again before the start begins the wait anew.
    r->delayElapsed = 0.0f;
    r->delayDone = false;
    return *this;
}

TweenHandle TweenHandle::SetSpeedBased(bool speedBased) const {
    SUMBALL_TWEEN_RECORD(*this);
    // The duration is worked out at the start; afterwards the switch would change nothing.
    if (!r->started) r->speedBased = speedBased;
    return *this;
}

TweenHandle TweenHandle::SetOwner(Ref<GameObject> owner) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->owner = owner.Id();
    return *this;
}

TweenHandle TweenHandle::SetPresentationOnly(bool presentationOnly) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->presentationOnly = presentationOnly;
    return *this;
}

TweenHandle TweenHandle::OnStart(std::function<void()> action) const {
    SUMBALL_TWEEN_RECORD(*this);
    // There is one slot per event: a second call replaces the first action.
    r->onStart = std::move(action);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> action) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->onUpdate = std::move(action);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> action) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->onComplete = std::move(action);
    return *this;
}

TweenHandle TweenHandle::OnKill(std::function<void()> action) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->onKill = std::move(action);
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    SUMBALL_TWEEN_RECORD();
    // Comes before the complete branch, so Kill(true) applies no end value once the owner is gone.
    if (manager->OwnerGone(*r)) {
        manager->KillTween(*r, true);
        return;
    }
    if (complete) {
        TweenManager::DeferScope scope(*manager);
        manager->CompleteTween(*r);
        // The tween may already have ended during CompleteTween, so its state is read again to
        // avoid killing it twice.
        if (r->state == TweenManager::State::Alive) manager->KillTween(*r, false);
        return;
    }
    manager->KillTween(*r, false);
}

void TweenHandle::Complete() const {
    SUMBALL_TWEEN_RECORD();
    manager->CompleteTween(*r);
}

void TweenHandle::Pause() const {
    SUMBALL_TWEEN_RECORD();
    r->playing = false;
}

void TweenHandle::Play() const {
    SUMBALL_TWEEN_RECORD();
    r->playing = true;
}

float TweenHandle::Elapsed() const {
    SUMBALL_TWEEN_RECORD(0.0f);
    if (!r->started) return 0.0f;
    // With a duration of 2, three finished loops and a position of 0.5, this gives 6.5.
    return r->position + static_cast<float>(r->completedLoops) * r->duration;
}

float TweenHandle::Duration() const {
    SUMBALL_TWEEN_RECORD(0.0f);
    // Until the start, duration still holds the speed, which must not be reported as seconds.
    if (r->speedBased && !r->started) return 0.0f;
    return r->duration;
}

float TweenHandle::ElapsedPercentage() const {
    SUMBALL_TWEEN_RECORD(0.0f);
    if (!r->started) return 0.0f;
    // A zero-length tween counts as fully played, which also avoids dividing by zero.
    if (!(r->duration > 0.0f)) return 1.0f;
    return std::clamp(r->position / r->duration, 0.0f, 1.0f);
}

int TweenHandle::CompletedLoops() const {
    SUMBALL_TWEEN_RECORD(0);
    return r->completedLoops;
}

TweenHandle TweenHandle::SetLookAt(float lookAhead) const {
    SUMBALL_TWEEN_RECORD(*this);
    r->target->SetLookAhead(lookAhead);
    return *this;
}

float TweenHandle::PathLength() const {
    SUMBALL_TWEEN_RECORD(0.0f);
    // Checked before the target is asked for its path, which may depend on the owner's node.
    if (manager->OwnerGone(*r)) return 0.0f;
    const eng::Path* path = r->target->GetPath();
    return path ? path->Length() : 0.0f;
}

Vector3 TweenHandle::PathPositionAt(float percentage) const {
    SUMBALL_TWEEN_RECORD(Vector3(0.0f));
    if (manager->OwnerGone(*r)) return Vector3(0.0f);
    const eng::Path* path = r->target->GetPath();
    return path ? path->PointAtPercentage(percentage) : Vector3(0.0f);
}

#undef SUMBALL_TWEEN_RECORD

}  // namespace eng
