/*
 * Turns a chain of actions, waits and loops into one routine: the builder stores each as a step
 * with one of three functions set, and Step runs them in order until a wait has to be handed to
 * the caller.
 */
#include "platform/core/Routine.h"

namespace eng {

class SequenceRoutine : public Routine {
public:
    explicit SequenceRoutine(std::vector<RoutineBuilder::StepDef> stepList)
        : steps(std::move(stepList)) {}

    Yield Step() override {
        while (index < steps.size()) {
            auto& s = steps[index];
            if (s.action) {
                ++index;
                s.action();
                continue;
            }
            if (s.makeWait) {
                // Moved on before returning, so the next Step resumes after this wait: in
                // Do(a).WaitSeconds(2).Do(b), the first call runs a and returns with index 2, the
                // second runs b.
                ++index;
                Yield y = s.makeWait();
                if (y.kind == Yield::Kind::Continue) continue;
                return y;
            }
            if (s.loop) {
                // The index stays here while the body returns waits, so each later Step calls it
                // again.
                std::optional<Yield> y = s.loop();
                if (!y) {
                    ++index;
                    continue;
                }
                if (y->kind == Yield::Kind::Done) return Yield::Done();
                // Calls the body again within this same Step, so a body must eventually return
                // something else.
                if (y->kind == Yield::Kind::Continue) continue;
                return *y;
            }
            // Reached when a step's function is empty, such as Do with an empty action.
            ++index;
        }
        return Yield::Done();
    }

private:
    std::vector<RoutineBuilder::StepDef> steps;
    size_t index = 0;
};

RoutineBuilder& RoutineBuilder::Do(std::function<void()> action) {
    steps.push_back({std::move(action), {}, {}});
    return *this;
}

RoutineBuilder& RoutineBuilder::Wait(Yield wait) {
    steps.push_back({{}, [wait] { return wait; }, {}});
    return *this;
}

RoutineBuilder& RoutineBuilder::WaitFor(std::function<Yield()> makeWait) {
    steps.push_back({{}, std::move(makeWait), {}});
    return *this;
}

RoutineBuilder& RoutineBuilder::Loop(std::function<std::optional<Yield>()> body) {
    steps.push_back({{}, {}, std::move(body)});
    return *this;
}

std::unique_ptr<Routine> RoutineBuilder::Build() {
    // Moving the steps out leaves the builder empty.
    return std::make_unique<SequenceRoutine>(std::move(steps));
}

}  // namespace eng
