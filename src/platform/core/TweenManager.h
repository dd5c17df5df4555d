#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Ease.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/core/TweenTarget.h"

namespace eng {

// Runs every live tween once per frame, in creation order (see Tween.h for the tween API). One
// per engine; Engine::Tick calls Update in the tween phase.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float scaledDelta, float realDelta);
    // Kills every tween (kill actions run, except for tweens whose owner is gone).
    void KillAll();
    size_t ActiveCount() const { return active; }
    // Set by the engine with its own: tweens marked presentation-only then set nothing.
    void SetPresentationPaused(bool paused) { presentationPaused = paused; }

    // Shakes draw from this generator, so a seeded run is reproducible.
    void Seed(uint32_t seed) { random.seed(seed); }
    std::mt19937& Random() { return random; }

    // Adds a tween of a custom target; it starts at the next update.
    TweenHandle Add(std::unique_ptr<TweenTarget> target, float duration, ObjectId owner = {});

    // Handle resolution: the live manager with that id, or null.
    static TweenManager* Find(uint32_t managerId);

private:
    friend class TweenHandle;

    enum class State : uint8_t { Free, Alive, Killed };

    struct Record {
        uint32_t generation = 1;
        uint32_t slot = 0;
        State state = State::Free;
        bool playing = true;
        bool started = false;
        bool delayDone = true;
        bool speedBased = false;
        bool realTime = false;
        bool completing = false;
        bool silentKill = false;
        bool presentationOnly = false;
        Ease ease = Ease::Unset;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int completedLoops = 0;
        uint64_t creationPass = 0;
        float durationArg = 0.0f;  // duration, or speed when speed-based
        float duration = 0.0f;
        float delay = 0.0f;
        float delayElapsed = 0.0f;
        float position = 0.0f;  // playhead within the current loop
        float timeScale = 1.0f;
        float banked = 0.0f;  // time owed while the owner was dormant
        ObjectId owner;
        std::unique_ptr<TweenTarget> target;
        std::unique_ptr<AnimationCurve> curve;
        std::function<void()> onStart;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::function<void()> onKill;
    };

    // Kills requested while a pass or a callback runs wait for the end of it.
    struct DeferScope {
        explicit DeferScope(TweenManager& m) : manager(m) { ++manager.deferDepth; }
        ~DeferScope();
        TweenManager& manager;
    };

    Record* Lookup(uint32_t slot, uint32_t generation);
    bool OwnerGone(const Record& r) const;
    void Step(Record& r, float dt);
    bool StartTween(Record& r);
    // Moves the playhead; true when the last loop reached its end.
    bool Advance(Record& r, float dt);
    void ApplyValue(Record& r);
    // ApplyValue unless the tween only poses what is drawn and nothing is drawn.
    void ApplyIfShown(Record& r) {
        if (!(r.presentationOnly && presentationPaused)) ApplyValue(r);
    }
    void CompleteTween(Record& r);
    void KillTween(Record& r, bool silent);
    void FlushKills();
    void Release(Record& r);

    uint32_t id;
    std::deque<Record> records;  // stable addresses: callbacks may add tweens while they run
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> order;  // live slots in creation order
    std::vector<uint32_t> killQueue;
    int deferDepth = 0;
    bool flushing = false;
    bool presentationPaused = false;
    uint64_t pass = 0;
    size_t active = 0;
    std::mt19937 random{5489u};
};

}  // namespace eng
