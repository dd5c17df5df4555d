#pragma once

#include <string>
#include <vector>

#include "frame/TemplateDesc.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

// Takes the shop icons from the game's own models: each character and ball stands once in
// front of a camera that keeps the picture as its unlocked icon and a dark silhouette of it as
// its locked one, so a new character needs no drawn icon. A few pictures a frame, during the
// loading screen (and on in the game scene if that comes first); with no renderer (headless
// runs) it does nothing.
class ShopIconBaker : public eng::Component {
public:
    // Pictures in flight at once.
    static constexpr int kBatch = 4;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Icons still to take (for tests and the benchmark).
    size_t Pending() const { return queue.size() + inFlight.size(); }

    struct Job {
        TemplateDesc model;
        std::string icon;
        std::string lockIcon;
        bool isBall = false;
    };
    // Every icon of the configuration, in shop order.
    static std::vector<Job> AllJobs();

private:
    struct Shot {
        eng::Ref<eng::GameObject> set;
        eng::Ref<eng::Camera> camera;
        std::string icon;
    };
    void Begin(const Job& job, int slot);

    // Lets go of the models built only for pictures already taken.
    void ReleaseModels();

    std::vector<Job> queue;
    std::vector<Shot> inFlight;
    int nextSlot = 0;
    // Meshes the cache first held for these pictures: the shop needs only the pictures, and
    // every costume's model kept for the rest of the run would be some 30 MB on a software
    // rasteriser (the vertices here and again in the driver).
    std::vector<std::string> builtModels;
};
