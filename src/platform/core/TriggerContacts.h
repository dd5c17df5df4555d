#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TriggerVolume.h"

namespace eng {

class Collider;
class GameObject;

// The trigger world's contacts: the exact shape test of each candidate pair the broadphase
// offers, the set of touching pairs compared with the last pass's, and the enter / exit calls
// that comparison makes on both sides.
class TriggerContacts {
public:
    explicit TriggerContacts(std::vector<TriggerVolume>& volumeSlots) : volumes(volumeSlots) {}
    TriggerContacts(const TriggerContacts&) = delete;
    TriggerContacts& operator=(const TriggerContacts&) = delete;

    // The touching pairs of the last pass, sorted.
    const std::vector<uint64_t>& Last() const { return contacts; }
    bool Has(uint64_t pairKey) const;
    // A volume leaving the world ends its contacts without a word.
    void Forget(uint32_t index);

    // Starts collecting this pass's touching pairs.
    void Begin() { current.clear(); }
    // Adds the pair when their bounds overlap, the rules allow a contact between them and their
    // shapes touch.
    void Test(uint32_t a, uint32_t b);
    // Carries a pair of the last pass over unchanged.
    void Keep(uint64_t pairKey) { current.push_back(pairKey); }
    // The pass's pairs become the contacts; pairs that stopped touching hear OnTriggerExit,
    // then new pairs OnTriggerEnter.
    void Dispatch();
    // True while Dispatch is calling handlers.
    bool Dispatching() const { return dispatching; }

private:
    struct Event {
        uint32_t a, b;
        uint32_t genA, genB;
        bool enter;
    };
    void Send(const Event& e);
    void Notify(GameObject* side, Collider& other, bool enter, const Event& e);
    bool Alive(uint32_t index, uint32_t generation) const;

    std::vector<TriggerVolume>& volumes;
    std::vector<uint64_t> contacts;  // sorted pair keys of the last pass
    std::vector<uint64_t> current;
    std::vector<Event> events;
    bool dispatching = false;
};

// True when the collider or its object is on its way out.
bool TriggerDoomed(const Collider& c);

}  // namespace eng
