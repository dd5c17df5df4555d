#include "platform/core/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"

namespace eng {

namespace {

// Smaller steps than this are skipped altogether (no start, no step action), so a tween held at
// time scale 0 neither moves nor fires anything.
constexpr float kMinStep = 1e-6f;

// Live managers, for handle resolution: a handle names its manager by id, so a handle kept past
// its engine reads as dead instead of dangling.
std::vector<TweenManager*> gManagers;

}  // namespace

TweenManager::TweenManager() : id(ProcessCounters::tweenManagerId.fetch_add(1)) {
    gManagers.push_back(this);
}

TweenManager::~TweenManager() {
    std::erase(gManagers, this);
}

TweenManager* TweenManager::Find(uint32_t managerId) {
    if (managerId == 0) return nullptr;
    for (TweenManager* m : gManagers)
        if (m->id == managerId) return m;
    return nullptr;
}

TweenManager::DeferScope::~DeferScope() {
    if (--manager.deferDepth == 0) manager.FlushKills();
}

TweenHandle TweenManager::Add(std::unique_ptr<TweenTarget> target, float duration, ObjectId owner) {
    if (!target) return {};
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(records.size());
        records.emplace_back();
        records.back().slot = slot;
    }
    Record& r = records[slot];
    r.state = State::Alive;
    r.creationPass = pass;
    r.durationArg = duration;
    r.duration = duration;
    r.owner = owner;
    r.target = std::move(target);
    order.push_back(slot);
    ++active;
    return TweenHandle(id, slot, r.generation);
}

TweenManager::Record* TweenManager::Lookup(uint32_t slot, uint32_t generation) {
    if (slot >= records.size()) return nullptr;
    Record& r = records[slot];
    if (r.generation != generation || r.state != State::Alive) return nullptr;
    return &r;
}

bool TweenManager::OwnerGone(const Record& r) const {
    return !r.owner.IsNone() && FindObject(r.owner) == nullptr;
}

void TweenManager::Update(float scaledDelta, float realDelta) {
    ++pass;
    DeferScope scope(*this);
    // Tweens added during this pass sit past `count` or carry this pass's number: they start at
    // the next update.
    const size_t count = order.size();
    for (size_t k = 0; k < count; ++k) {
        Record& r = records[order[k]];
        if (r.state != State::Alive || !r.playing || r.creationPass == pass) continue;
        float dt = (r.realTime ? realDelta : scaledDelta) * r.timeScale;
        if (!r.owner.IsNone()) {
            // Owners are game objects: SetOwner takes one, and the factories bind the target's.
            const auto* owner = static_cast<const GameObject*>(FindObject(r.owner));
            if (owner == nullptr) {
                KillTween(r, true);
                continue;
            }
            if (owner->IsDormant()) {
                r.banked += dt;
                continue;
            }
            dt += r.banked;
            r.banked = 0.0f;
        }
        if (!(std::fabs(dt) >= kMinStep)) continue;
        Step(r, dt);
    }
}

void TweenManager::Step(Record& r, float dt) {
    if (!r.delayDone) {
        if (dt < 0) return;
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        dt = r.delayElapsed - r.delay;
        r.delayDone = true;
    }
    if (!r.started) {
        if (!StartTween(r)) return;
        if (r.onStart) {
            r.onStart();
            if (r.state != State::Alive) return;
        }
    }
    const bool finished = Advance(r, dt);
    ApplyIfShown(r);
    if (r.onUpdate) {
        r.onUpdate();
        if (r.state != State::Alive) return;
    }
    if (finished) {
        r.completing = true;
        if (r.onComplete) {
            r.onComplete();
            if (r.state != State::Alive) return;
        }
        KillTween(r, false);
    }
}

bool TweenManager::StartTween(Record& r) {
    r.started = true;
    r.target->Start(random);
    if (r.speedBased) {
        const float change = r.target->ChangeLength();
        if (!(change > 0.0f)) {
            r.duration = 0.0f;
        } else if (r.durationArg > 0.0f) {
            r.duration = change / r.durationArg;
        } else {
            // No speed: the tween never gets anywhere.
            r.duration = std::numeric_limits<float>::infinity();
        }
    }
    return true;
}

bool TweenManager::Advance(Record& r, float dt) {
    const float d = r.duration;
    const int plays = r.loops < 0 ? -1 : std::max(r.loops, 1);
    if (!(d > 0.0f)) {
        // Zero duration: the end value at once (an endless loop just holds it).
        r.position = 0.0f;
        if (plays < 0) return false;
        r.completedLoops = plays - 1;
        return true;
    }
    float pos = r.position + dt;
    if (dt > 0.0f) {
        if (pos >= d) {
            double wraps = std::floor(static_cast<double>(pos) / d);
            if (plays >= 0)
                wraps = std::min(wraps, static_cast<double>(plays - 1 - r.completedLoops));
            if (wraps > 0) {
                r.completedLoops += static_cast<int>(wraps);
                pos = static_cast<float>(pos - wraps * d);
            }
            if (plays >= 0 && r.completedLoops >= plays - 1 && pos >= d) {
                r.position = d;
                return true;
            }
            pos = std::clamp(pos, 0.0f, d);
        }
    } else if (pos < 0.0f) {
        // Backward: unwind completed loops, then stop at the very start without completing.
        const double unwinds = std::min(std::ceil(static_cast<double>(-pos) / d),
                                        static_cast<double>(r.completedLoops));
        if (unwinds > 0) {
            r.completedLoops -= static_cast<int>(unwinds);
            pos = static_cast<float>(pos + unwinds * d);
        }
        pos = std::clamp(pos, 0.0f, d);
    }
    r.position = pos;
    return false;
}

void TweenManager::ApplyValue(Record& r) {
    float t = r.duration > 0.0f ? r.position / r.duration : 1.0f;
    if (std::isinf(r.duration)) t = 0.0f;
    int extra = 0;
    if (r.loopType == LoopType::Yoyo && (r.completedLoops & 1)) t = 1.0f - t;
    if (r.loopType == LoopType::Incremental) extra = r.completedLoops;
    float f;
    if (r.curve) {
        f = r.curve->Evaluate(t * r.curve->LastKeyTime());
    } else {
        f = EvaluateEase(r.ease, t);
    }
    r.target->Apply(f, extra);
}

void TweenManager::CompleteTween(Record& r) {
    if (r.loops < 0 || r.completing) return;
    if (OwnerGone(r)) {
        KillTween(r, true);
        return;
    }
    DeferScope scope(*this);
    r.completing = true;
    r.delayDone = true;
    if (!r.started) StartTween(r);
    r.completedLoops = std::max(r.loops, 1) - 1;
    r.position = r.duration;
    ApplyIfShown(r);
    if (r.onUpdate) {
        r.onUpdate();
        if (r.state != State::Alive) return;
    }
    if (r.onComplete) {
        r.onComplete();
        if (r.state != State::Alive) return;
    }
    KillTween(r, false);
}

void TweenManager::KillTween(Record& r, bool silent) {
    if (r.state != State::Alive) return;
    r.state = State::Killed;
    r.silentKill = silent;
    --active;
    killQueue.push_back(r.slot);
    if (deferDepth == 0) FlushKills();
}

void TweenManager::FlushKills() {
    // Slots only ever become free in here, so with nothing queued the update order holds no
    // free slot and there is nothing to do: most passes kill no tween.
    if (flushing || killQueue.empty()) return;
    flushing = true;
    ++deferDepth;
    // Kill actions may kill more tweens; they join the queue and are handled in this loop.
    for (size_t i = 0; i < killQueue.size(); ++i) {
        Record& r = records[killQueue[i]];
        std::function<void()> action = std::move(r.onKill);
        const bool run = !r.silentKill && action && !OwnerGone(r);
        Release(r);
        if (run) action();
    }
    // Slots are reused only after they have left the update order, so that a new tween in a
    // reused slot is never listed twice.
    std::erase_if(order, [this](uint32_t s) { return records[s].state == State::Free; });
    for (uint32_t slot : killQueue) freeSlots.push_back(slot);
    killQueue.clear();
    --deferDepth;
    flushing = false;
}

void TweenManager::Release(Record& r) {
    const uint32_t slot = r.slot;
    const uint32_t nextGeneration = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r = Record();
    r.slot = slot;
    r.generation = nextGeneration;
}

void TweenManager::KillAll() {
    DeferScope scope(*this);
    for (uint32_t slot : order) {
        Record& r = records[slot];
        if (r.state == State::Alive) KillTween(r, OwnerGone(r));
    }
}

}  // namespace eng
