#pragma once

#include <algorithm>
#include <vector>

namespace eng {

class Engine;
class MeshRenderer;
class Camera;
class Light;
class TrailRenderer;
class ParticleSystem;

// The drawable components of one engine, kept by the components themselves from OnEnable to
// OnDisable so that the renderer walks a short list instead of every object each frame. Held in
// the engine's services, so every engine starts with an empty one.
class RenderWorld {
public:
    static RenderWorld& Of(Engine& engine);

    // In the order they were enabled.
    const std::vector<MeshRenderer*>& MeshRenderers() const {
        if (meshHoles != 0) CompactMeshRenderers();
        return meshRenderers;
    }
    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<Light*>& Lights() const { return lights; }
    const std::vector<TrailRenderer*>& Trails() const { return trails; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particleSystems; }

    void Add(MeshRenderer* r);
    // Leaves a hole, filled in when the list is next read or the holes pile up: a road smashes
    // renderers every frame, and closing each gap at once moved the whole list along.
    void Remove(MeshRenderer* r);
    void Add(Camera* c) { cameras.push_back(c); }
    void Remove(Camera* c) { Erase(cameras, c); }
    void Add(Light* l) { lights.push_back(l); }
    void Remove(Light* l) { Erase(lights, l); }
    void Add(TrailRenderer* t) { trails.push_back(t); }
    void Remove(TrailRenderer* t) { Erase(trails, t); }
    void Add(ParticleSystem* p) { particleSystems.push_back(p); }
    void Remove(ParticleSystem* p) { Erase(particleSystems, p); }

private:
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }

    void CompactMeshRenderers() const;

    mutable std::vector<MeshRenderer*> meshRenderers;
    mutable size_t meshHoles = 0;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particleSystems;
};

}  // namespace eng
