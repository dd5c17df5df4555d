/*
 * Records what gameplay asks of an animation controller. SetTrigger updates the history, the
 * current state and the pending list together, while ConsumeTrigger and ResetTrigger touch only
 * the pending list.
 */
#include "platform/core/Animator.h"

#include <algorithm>

namespace eng {

void Animator::SetTrigger(const std::string& name) {
    history.push_back(name);
    // The clip that a trigger starts becomes the state the controller reports.
    state = name;
    // A name is pending at most once, so setting it twice still satisfies only one ConsumeTrigger.
    if (!IsTriggerSet(name)) pending.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    pending.erase(std::remove(pending.begin(), pending.end(), name), pending.end());
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(pending.begin(), pending.end(), name) != pending.end();
}

bool Animator::ConsumeTrigger(const std::string& name) {
    auto it = std::find(pending.begin(), pending.end(), name);
    if (it == pending.end()) return false;
    pending.erase(it);
    return true;
}

void Animator::Play(const std::string& stateName) {
    state = stateName;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    // Reading an unset parameter gives 0 without creating an entry.
    return it == floats.end() ? 0.0f : it->second;
}

}  // namespace eng
