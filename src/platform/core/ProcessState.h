#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The home of everything that outlives an engine.
//
// State the game and the engine keep for the whole process (a flag, a count, a cache, a
// listener) registers here, next to its definition, how it goes back to its first value. The
// first engine of the process, and every engine built while no other is alive, puts every
// registered piece back before it starts (Engine's constructor calls ResetAll), so a test, a
// simulator run or a game start begins from the same state however many ran before it in the
// same process, and nothing has to remember a list of statics to clear.
//
// What is deliberately not registered:
// - the program's own settings (the data folder, the log sinks): set once by main or a test
//   before any engine exists, and a fresh engine must keep them;
// - the id sources below, which only ever count up: a reset would let a stale cache (a trigger
//   world's last seen version, an old handle) match a new object.
// - the static slots of the scene managers (`ins`, `Ins`): weak handles, which read null once
//   their object is gone and never resolve in another engine.
// - the game's plain `Singleton<T>` (frame/Singleton.h), which no game code uses: whoever
//   starts using one registers its `ResetKey` here.
class ProcessState {
public:
    using ResetFn = std::function<void()>;

    // Adds a piece under its qualified name (for the test that checks every one is covered).
    // Returns true so that a namespace-scope constant can hold the registration: define it right
    // after the variable, in the same .cpp, so that whatever links the variable links its reset.
    static bool Register(std::string_view name, ResetFn reset);
    // Registers `variable` to go back to the value it holds now, which is its first value when
    // called from a namespace-scope initialiser that follows the variable's definition.
    template <class T>
    static bool RegisterFirstValue(std::string_view name, T& variable) {
        return Register(name, [&variable, first = variable] { variable = first; });
    }

    // Puts every registered piece back to its first value. Only between engines: with an engine
    // alive its components may hold listeners or cached references into that state, so it then
    // does nothing and answers false.
    static bool ResetAll();
    // The registered names, in registration order.
    static std::vector<std::string> Names();
    // Engines constructed and not yet destroyed.
    static int LiveEngines();

    // Called by Engine only, first thing in its construction and last in its destruction.
    static void EngineBuilt();
    static void EngineGone();
};

// The process's id sources: they count up for the life of the process and are never reset (see
// above). Plain counters are main-thread only; the atomics are taken by whichever thread builds
// an engine or a tween manager.
struct ProcessCounters {
    // Each transform change takes the next version; the trigger world compares versions.
    static inline uint64_t transformVersion = 1;
    // Re-parentings so far; the trigger world re-reads its volumes' ancestry when it changes.
    static inline uint64_t parentChanges = 0;
    // Each engine's object ids carry its epoch, so a handle kept past its engine reads null.
    static inline std::atomic<uint32_t> engineEpoch{1};
    // Each tween manager's id; a tween handle names its manager by id.
    static inline std::atomic<uint32_t> tweenManagerId{1};
};

}  // namespace eng
