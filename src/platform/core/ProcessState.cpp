#include "platform/core/ProcessState.h"

#include <utility>

namespace eng {

namespace {

struct Entry {
    std::string name;
    ProcessState::ResetFn reset;
};

// Built on first use: registrations run during static initialisation, in any order of files.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::atomic<int> gLiveEngines{0};

}  // namespace

bool ProcessState::Register(std::string_view name, ResetFn reset) {
    Entries().push_back({std::string(name), std::move(reset)});
    return true;
}

bool ProcessState::ResetAll() {
    if (gLiveEngines.load() != 0) return false;
    for (Entry& e : Entries()) e.reset();
    return true;
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

int ProcessState::LiveEngines() {
    return gLiveEngines.load();
}

void ProcessState::EngineBuilt() {
    // The first engine alive starts from the process's first state; one built beside another
    // (a nested test engine) shares the state of the one already running.
    ResetAll();
    gLiveEngines.fetch_add(1);
}

void ProcessState::EngineGone() {
    gLiveEngines.fetch_sub(1);
}

}  // namespace eng
