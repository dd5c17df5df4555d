#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace eng {

class Engine;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
};

// A perspective camera looking along its object's forward (+z), y up, x right. The main camera
// is the enabled camera tagged "MainCamera" (the first of them), else the first enabled camera.
class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Set: the camera draws into the texture of this name, not the screen (cleared to
    // backgroundColor, alpha included, with no sky or fog), and UI images whose sprite has that
    // name show it. Such a camera is never the main camera.
    std::string targetTexture;
    int targetWidth = 512;
    int targetHeight = 512;
    // With captureOnce the camera draws one frame and keeps it as the sprite `targetTexture`
    // (and, when silhouetteSprite is set, a dark silhouette of it under that name), sets
    // `captured` and draws no more.
    bool captureOnce = false;
    std::string silhouetteSprite;
    bool captured = false;

    void OnEnable() override;
    void OnDisable() override;

    static Camera* Main(Engine& engine);
    static Camera* Main();
    // The main camera, kept in `kept` and looked up again only once it stops being the enabled
    // main camera: for callers every frame, whose own work costs less than the lookup.
    static Camera* Main(Ref<Camera>& kept);

    // World to view, in the renderer's convention (looking down -z, right-handed).
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;
    // Screen pixels, origin bottom-left; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screen) const;
    Ray ScreenPointToRay(Vector2 point, Vector2 screen) const;
};

}  // namespace eng
