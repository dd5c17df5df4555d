#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

// What a waiting routine waits for before its next step.
struct Yield {
    enum class Kind {
        Continue,     // run the next step at once
        NextFrame,    // the routine pass of the next frame
        Seconds,      // scaled game time; stalls at time scale 0
        RealSeconds,  // unscaled time; completes while the game is paused
        Until,        // checked in each later routine pass
        EndOfFrame,   // after rendering, in this frame
        Done,         // the routine has finished
    };
    Kind kind = Kind::Continue;
    double seconds = 0.0;
    std::function<bool()> condition;

    static Yield Continue() { return {}; }
    static Yield NextFrame() { return {Kind::NextFrame, 0.0, {}}; }
    static Yield Seconds(double s) { return {Kind::Seconds, s, {}}; }
    static Yield RealSeconds(double s) { return {Kind::RealSeconds, s, {}}; }
    static Yield Until(std::function<bool()> c) { return {Kind::Until, 0.0, std::move(c)}; }
    static Yield While(std::function<bool()> c) {
        return {Kind::Until, 0.0, [c = std::move(c)] { return !c(); }};
    }
    static Yield EndOfFrame() { return {Kind::EndOfFrame, 0.0, {}}; }
    static Yield Done() { return {Kind::Done, 0.0, {}}; }
};

// A waiting routine as an explicit step object: each Step runs until the next wait and says
// what it waits for. Routines are hosted by a component and stop for good with it.
class Routine {
public:
    virtual ~Routine() = default;
    virtual Yield Step() = 0;
};

// Routine from one function called at every step (keep state in the captures).
class FunctionRoutine : public Routine {
public:
    explicit FunctionRoutine(std::function<Yield()> body) : fn(std::move(body)) {}
    Yield Step() override { return fn(); }

private:
    std::function<Yield()> fn;
};

// Chains actions and waits in the order written:
//   Routines::Sequence().Do(a).WaitSeconds(2).Do(b).Build()
class RoutineBuilder {
public:
    RoutineBuilder& Do(std::function<void()> action);
    RoutineBuilder& Wait(Yield wait);
    // The wait is decided when the step is reached (for example a duration read then).
    RoutineBuilder& WaitFor(std::function<Yield()> makeWait);
    RoutineBuilder& WaitFrame() { return Wait(Yield::NextFrame()); }
    RoutineBuilder& WaitSeconds(double s) { return Wait(Yield::Seconds(s)); }
    RoutineBuilder& WaitRealSeconds(double s) { return Wait(Yield::RealSeconds(s)); }
    RoutineBuilder& WaitUntil(std::function<bool()> c) { return Wait(Yield::Until(std::move(c))); }
    RoutineBuilder& WaitWhile(std::function<bool()> c) { return Wait(Yield::While(std::move(c))); }
    RoutineBuilder& WaitEndOfFrame() { return Wait(Yield::EndOfFrame()); }
    // A loop body called again after each wait it returns; std::nullopt ends the loop.
    RoutineBuilder& Loop(std::function<std::optional<Yield>()> body);
    std::unique_ptr<Routine> Build();

private:
    struct StepDef {
        std::function<void()> action;
        std::function<Yield()> makeWait;
        std::function<std::optional<Yield>()> loop;
    };
    std::vector<StepDef> steps;
    friend class SequenceRoutine;
};

namespace Routines {
inline RoutineBuilder Sequence() {
    return RoutineBuilder();
}
}  // namespace Routines

// Names a running routine so its host can stop it. Empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace eng
