#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace eng::test {

// A fresh engine for every test, stepped by hand at a fixed 60 Hz.
class SceneFixture : public ::testing::Test {
protected:
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    // Declared before the engine so it outlives the hooks the engine's teardown runs.
    std::vector<std::string> journal;
    Engine engine;
};

// Records every hook call as "name:Hook" into a shared journal, to assert callback order.
class Probe : public Component {
public:
    explicit Probe(std::vector<std::string>* journalRef, std::string probeName)
        : journal(journalRef), name(std::move(probeName)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    std::function<void()> onUpdate;

private:
    void Note(const char* hook) {
        if (journal) journal->push_back(name + ":" + hook);
    }
    std::vector<std::string>* journal;
    std::string name;
};

}  // namespace eng::test
