/*
 * Registers enabled cameras with the engine's RenderWorld, picks the main one from that list, and
 * converts between world space and screen pixels. Both conversions use the same view and
 * projection matrices, so a ray through a projected pixel passes through the original point.
 */
#include "platform/core/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/render/RenderWorld.h"

namespace eng {

void Camera::OnEnable() {
    RenderWorld::Of(gameObject()->GetEngine()).Add(this);
}
void Camera::OnDisable() {
    RenderWorld::Of(gameObject()->GetEngine()).Remove(this);
}

Camera* Camera::Main(Engine& engine) {
    const auto& cameras = RenderWorld::Of(engine).Cameras();
    // A separate pass lets a tagged camera win over an untagged one listed earlier.
    for (Camera* c : cameras)
        if (c->IsActiveAndEnabled() && c->targetTexture.empty() && c->CompareTag("MainCamera"))
            return c;
    for (Camera* c : cameras)
        if (c->IsActiveAndEnabled() && c->targetTexture.empty()) return c;
    return nullptr;
}

Camera* Camera::Main() {
    return Main(Engine::Current());
}

Camera* Camera::Main(Ref<Camera>& kept) {
    Camera* c = kept.Get();
    // An untagged fallback fails this test, so it is looked up again on each call and a camera
    // tagged later can take over.
    if (c != nullptr && c->IsActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    c = Main();
    kept = c;
    return c;
}

Matrix4 Camera::ViewMatrix() const {
    // The world is left-handed (+z forward); mirroring z gives the GL eye space.
    Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    // Scale is left out, so a scaled object does not distort the view.
    Matrix4 rigid = glm::translate(Matrix4(1.0f), transform()->GetPosition()) *
                    glm::mat4_cast(transform()->GetRotation());
    return flip * glm::inverse(rigid);
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(fieldOfView * kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClipPlane,
                            farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screen) const {
    Vector4 eye = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix(screen.x / std::max(screen.y, 1.0f)) * eye;
    // The point lies in the camera's own plane, where the division by w would blow up.
    if (std::abs(clip.w) < 1e-9f) return {0, 0, -eye.z};
    Vector3 ndc = Vector3(clip) / clip.w;
    // ndc.x 0.5 on a screen 800 wide gives 600. Behind the camera z is negative, and x and y are
    // then meaningless.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, -eye.z};
}

Ray Camera::ScreenPointToRay(Vector2 point, Vector2 screen) const {
    Matrix4 inv =
        glm::inverse(ProjectionMatrix(screen.x / std::max(screen.y, 1.0f)) * ViewMatrix());
    Vector2 ndc(point.x / std::max(screen.x, 1.0f) * 2 - 1,
                point.y / std::max(screen.y, 1.0f) * 2 - 1);
    // Unprojects the pixel at both depth ends; the ray therefore starts on the near plane, not at
    // the camera's position.
    Vector4 nearP = inv * Vector4(ndc, -1, 1), farP = inv * Vector4(ndc, 1, 1);
    Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

}  // namespace eng
