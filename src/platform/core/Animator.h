#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

namespace eng {

// An animation controller as gameplay sees it: triggers, a playback speed and float parameters.
// The clips behind the triggers are authored assets that the renderer plays; headless, the
// controller only keeps the state so that game code and tests can read what was asked of it.
class Animator : public Component {
public:
    // A set trigger stays pending until the state machine takes it (ConsumeTrigger) or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Takes a pending trigger as the state machine does when it fires a transition.
    bool ConsumeTrigger(const std::string& name);

    // Jumps straight to a named state.
    void Play(const std::string& stateName);
    const std::string& CurrentState() const { return state; }

    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;

    float speed = 1.0f;

    // Every SetTrigger call in order, for inspection.
    const std::vector<std::string>& TriggerHistory() const { return history; }

private:
    std::vector<std::string> pending;
    std::vector<std::string> history;
    std::unordered_map<std::string, float> floats;
    std::string state;
};

}  // namespace eng
