/*
 * Builds a root object with two children, the model holder and a preview camera, and hands the
 * holder back as the handle to the whole set. Show and Destroy climb from the holder to its
 * parent, so the holder must stay a direct child of the root. A set starts hidden and draws once
 * Show switches its root on.
 */
#include "screens/ShopStage.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/RenderSettings.h"

namespace ShopStage {

namespace {

// Preview textures: square enough for the preview area, small enough to redraw every frame.
constexpr int kPreviewWidth = 720;
constexpr int kPreviewHeight = 480;
constexpr float kFieldOfView = 30.0f;
constexpr float kCameraPitch = 8.0f;

}  // namespace

// Slots stand 200 units apart, far beyond the camera's 40-unit far plane, so one set's camera does
// not draw its neighbour: slot 1 sits at x = 200.
eng::Vector3 Position(int slot) {
    return {200.0f * static_cast<float>(slot), -20000.0f, 0.0f};
}

eng::GameObject* Create(const std::string& name, const std::string& texture, int slot,
                        Framing framing) {
    eng::GameObject* root = eng::CreateGameObject(name);
    root->transform()->SetPosition(Position(slot));
    eng::GameObject* holder = eng::CreateGameObject("ModelHolder", root->transform());
    // The model faces the camera until the player turns it.
    holder->transform()->SetLocalRotation(eng::EulerToQuaternion({0, 180, 0}));
    eng::GameObject* eye = eng::CreateGameObject("PreviewCamera", root->transform());
    // 0.14 is close to the tangent of the 8 degree pitch, so the tilted view passes through the
    // model's middle. At distance 5 and lookHeight 0.85 the camera sits 0.7 higher, at 1.55.
    const float rise = framing.distance * 0.14f;
    eye->transform()->SetLocalPosition({0, framing.lookHeight + rise, -framing.distance});
    eye->transform()->SetLocalRotation(eng::EulerToQuaternion({kCameraPitch, 0, 0}));
    auto* camera = eye->AddComponent<eng::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 40.0f;
    camera->clearFlags = eng::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->targetTexture = texture;
    camera->targetWidth = kPreviewWidth;
    camera->targetHeight = kPreviewHeight;
    root->SetActive(false);
    return holder;
}

// Uses the same size constants as the camera in Create, so the target made ahead matches the one
// the camera asks for.
void PrepareTarget(const std::string& texture) {
    eng::RenderSettings::Current().prepare.targets.push_back(
        {texture, kPreviewWidth, kPreviewHeight});
}

// A holder that is gone or has no parent makes this a no-op.
void Show(const eng::Ref<eng::GameObject>& holder, bool shown) {
    eng::GameObject* h = holder.Get();
    eng::Transform* parent = h ? h->transform()->GetParent() : nullptr;
    if (parent != nullptr) parent->gameObject()->SetActive(shown);
}

void Destroy(const eng::Ref<eng::GameObject>& holder) {
    eng::GameObject* h = holder.Get();
    eng::Transform* parent = h ? h->transform()->GetParent() : nullptr;
    if (parent != nullptr) eng::Destroy(parent->gameObject());
}

}  // namespace ShopStage
