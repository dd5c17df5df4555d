/*
 * Drives the game camera in two ways: tweened glides to placements local to the rig root, and a
 * follow step that writes the world position every late frame while isFollow is set. Placements
 * come from a shared table read through GetCam; Start takes the follow pitch and offset from the
 * same table. Zoom calls only rescale followOffset, which the next follow step picks up. Each kind
 * of tween has its own handle, so a new request can replace the running one. Sky and fog are
 * chosen by the background colour stored in the progress record.
 */
#include "presentation/CameraCon.h"

#include "presentation/art/SkySchemes.h"

#include <string>

#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "frame/GameData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "player/PlayerCon.h"
#include "player/PlayerRunningState.h"

namespace {

constexpr float kResetFarClip = 180.0f;
constexpr float kFarClipTweenSeconds = 1.25f;
constexpr float kZoomToRootSeconds = 0.62f;

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x4fa3f7 has the bytes 79, 163 and
// 247, giving about 0.31, 0.64 and 0.97.
eng::Color Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            1.0f};
}

}  // namespace

// The asset holder's table is preferred and the shared config service is the fallback. With
// neither, the camera still runs, but GetCam returns default placements.
void CameraCon::Awake() {
    SingleTons<CameraCon>::Awake();
    if (AssetHolder* assets = AssetHolder::ins.Get()) camPosSOValue = assets->cameraPosSO;
    if (!camPosSOValue) {
        if (const ConfigAssets* shared = eng::Engine::Current().Services().Get<ConfigAssets>())
            camPosSOValue = shared->cameraPosSO;
    }
    if (!camPosSOValue) eng::Log::Error("CameraCon has no camera placements");
}

// Keeps the placement's offset twice: rootFollowOffset stays unscaled as the base for zooming,
// followOffset is the scaled one in use. Only the pitch of the placement's rotation matters while
// following.
void CameraCon::Start() {
    const CameraPos follow = GetCam(CameraPositionType::CamFollowPos);
    followRotOffset = follow.rot.x;
    rootFollowOffset = follow.pos;
    followOffset = follow.pos;
}

void CameraCon::LateUpdate() {
    CamFollow();
}

eng::Transform* CameraCon::CamTransform() const {
    eng::GameObject* node = camNode.Get();
    return node ? node->transform() : nullptr;
}

float CameraCon::RunnerSidePos() const {
    const PlayerCon* con = runningState.Get();
    return con && con->runningState ? con->runningState->curSidePos() : 0.0f;
}

// The position is rebuilt from the rig root each time, so nothing accumulates except curFollowPos,
// the smoothed sideways drift. The camera's heading is read back from its own node, which turns
// with the rig because SetCamFollow makes it a child of the root.
void CameraCon::CamFollow() {
    if (!isFollow) return;
    eng::Transform* node = CamTransform();
    eng::GameObject* player = PlayerTrans.Get();
    if (node == nullptr || player == nullptr) return;
    eng::Transform* root = player->transform();

    // Only the heading is kept (the pitch is ours, the roll none), so only it is worked out.
    node->SetRotation(eng::EulerToQuaternion(
        {followRotOffset, eng::QuaternionToEulerY(node->GetRotation()), 0.0f}));
    const float heading = root->GetEulerAngles().y;
    PlayerCon* con = runningState.Get();
    rotateQuaternion =
        con ? con->heading.Of(heading) : eng::EulerToQuaternion({0.0f, heading, 0.0f});
    eng::Vector3 position = root->GetPosition() + rotateQuaternion * followOffset;
    // The camera takes only part of the runner's sideways movement: at a side position of 2 and a
    // ratio of 0.42, the target is 0.84 to the rig's right.
    targetFollowPos = rotateQuaternion * eng::Vec3::right * (RunnerSidePos() * followRatio);
    // Closes a share of the remaining gap each frame, about 0.083 at 60 frames a second. The clamp
    // makes a frame longer than about 0.2 s land on the target instead of overshooting it.
    const float t = eng::Clamp(eng::Time::DeltaTime() * followSpeed, 0.0f, 1.0f);
    curFollowPos = curFollowPos + (targetFollowPos - curFollowPos) * t;
    position += curFollowPos;
    node->SetPosition(position);
}

// The enum value is used directly as the index, so the table must be in enumeration order. A
// missing table or entry gives a default placement that carries only the requested type.
CameraPos CameraCon::GetCam(CameraPositionType type) const {
    const int index = ToInt(type);
    if (camPosSOValue && index >= 0 &&
        index < static_cast<int>(camPosSOValue->cameraPositons.size()))
        return camPosSOValue->cameraPositons[index];
    CameraPos none;
    none.camPosType = type;
    return none;
}

// Leaves the node's parent as it is, so the placement is local to whatever the node hangs from.
// Glides in progress are killed first, or they would pull the camera away again.
void CameraCon::SetCamImmediately(CameraPositionType type) {
    camPos = GetCam(type);
    eng::Transform* node = CamTransform();
    if (node == nullptr) return;
    curMoveTween.Kill();
    curRotateTween.Kill();
    curMoveTween = eng::Tweens::MoveLocal(node, camPos.pos, 0.0f);
    curRotateTween = eng::Tweens::LocalRotate(node, camPos.rot, 0.0f);
}

// Does not touch isFollow: the caller has to end following first, because CamFollow would keep
// overwriting the gliding position. A node without a parent is attached to the rig with its world
// pose kept, so the glide starts from where the camera is.
void CameraCon::SetCam(CameraPositionType type, eng::Ease easeMove, eng::Ease easeRotate) {
    camPos = GetCam(type);
    eng::Transform* node = CamTransform();
    if (node == nullptr) return;
    eng::GameObject* player = PlayerTrans.Get();
    if (node->GetParent() == nullptr && player != nullptr)
        node->SetParent(player->transform(), true);
    // A new placement replaces the glide in progress instead of fighting it.
    curMoveTween.Kill();
    curRotateTween.Kill();
    curMoveTween = eng::Tweens::MoveLocal(node, camPos.pos, camPos.timeSwitch).SetEase(easeMove);
    curRotateTween =
        eng::Tweens::LocalRotate(node, camPos.rot, camPos.timeSwitch, eng::RotateMode::Fast)
            .SetEase(easeRotate);
}

// Attaches the node to the rig whether following is switched on or off, and looks up the current
// controller again, since RunnerSidePos reads through it.
void CameraCon::SetCamFollow(bool follow) {
    isFollow = follow;
    eng::Transform* node = CamTransform();
    eng::GameObject* player = PlayerTrans.Get();
    if (node != nullptr && player != nullptr && node->GetParent() != player->transform())
        node->SetParent(player->transform(), true);
    runningState = PlayerCon::ins.Get();
}

// Scales from the untouched base offset, so repeated zooms replace each other instead of
// multiplying up.
void CameraCon::ApplyZoomFactor(float k) {
    followOffset = rootFollowOffset * k;
}

// A speed factor of 1.5 gives 1 + 0.32 * 0.5 = 1.16, so the camera sits 16% further out.
void CameraCon::ZoomourOnSpeedUp(float multipler) {
    ApplyZoomFactor(SpeedUpZoomFactor(multipler));
}

// A speed factor of 0.5 gives 0.5 + 0.82 * 0.5 = 0.91, so the camera closes in by 9%.
void CameraCon::ZoomInOnSlowDown(float multipler) {
    ApplyZoomFactor(SlowDownZoomFactor(multipler));
}

// Tweens the speed factor, not the offset, from the given value to 1, where both zoom rules yield
// exactly 1 and the base offset is restored. The rule is picked once, from the side of 1 on which
// the tween starts.
void CameraCon::ZoomToRoot(float multipler) {
    const bool slow = multipler < 1.0f;
    curZoomTween.Kill();
    curZoomTween =
        eng::Tweens::To([multipler] { return multipler; },
                        [this, slow](float x) {
                            ApplyZoomFactor(slow ? SlowDownZoomFactor(x) : SpeedUpZoomFactor(x));
                        },
                        1.0f, kZoomToRootSeconds)
            .SetOwner(gameObject());
}

// Following has to stop because CamFollow would overwrite the shaken position every late frame. It
// stays off until SetCamFollow(true).
void CameraCon::CameraShake(float /*strength*/) {
    // The shake is the same whatever the caller asks: the failure always reads the same.
    isFollow = false;
    eng::Transform* node = CamTransform();
    if (node == nullptr) return;
    curShakeTween.Kill(true);
    curShakeTween = eng::Tweens::ShakePosition(node, 0.32f, eng::Vector3{0.42f, 0.42f, 0.42f}, 10,
                                               90.0f, false, true);
}

// The callbacks hold a reference they resolve on each call instead of a raw pointer, so a camera
// destroyed during the tween is not touched.
void CameraCon::SetCamFarRangeMax(float dist) {
    eng::Camera* camera = cam.Get();
    if (camera == nullptr) return;
    curFarTween.Kill();
    eng::Ref<eng::Camera> target = camera;
    curFarTween = eng::Tweens::To(
                      [target] {
                          const eng::Camera* c = target.Get();
                          return c ? c->farClipPlane : 0.0f;
                      },
                      [target](float x) {
                          if (eng::Camera* c = target.Get()) c->farClipPlane = x;
                      },
                      dist, kFarClipTweenSeconds)
                      .SetOwner(camera->gameObject());
}

// The far clip tween is killed before the value is restored, or it would go on changing it.
// Clearing both drift vectors starts the next run centred; zoom, placement and isFollow are left
// alone.
void CameraCon::Reset() {
    curFarTween.Kill();
    if (eng::Camera* camera = cam.Get()) camera->farClipPlane = kResetFarClip;
    curFollowPos = eng::Vec3::zero;
    targetFollowPos = eng::Vec3::zero;
}

void CameraCon::SetHomeCam(bool isOn) {
    if (eng::GameObject* home = homeCam.Get()) home->SetActive(isOn);
}

// With the flag set, a different colour is drawn and stored in the record; without it, the
// recorded one is applied. With five colours, colour 3 and a step of 4 give 7 % 5 = 2.
void CameraCon::ChangeBackground(bool isChangeFromData) {
    DataManager* data = DataManager::ins.Get();
    if (data == nullptr) {
        eng::Log::Error("ChangeBackground without a progress record");
        return;
    }
    constexpr int n = EnumCount<BackgroundColor>();
    GameData& record = data->gameData;
    int c = ToInt(record.curBackgroundColor);
    if (isChangeFromData) {
        // Adding 1..n-1 steps round the ring always lands on another colour.
        c = (c + eng::Random::Range(1, n)) % n;
        record.curBackgroundColor = static_cast<BackgroundColor>(c);
    }
    if (c < 0 || c >= n) c = 0;
    eng::RenderSettings& settings = eng::RenderSettings::Current();
    // Sky and fog are checked separately: a list that is too short logs an error and leaves that
    // setting as it was.
    if (c < static_cast<int>(skyboxMat.size()))
        settings.skybox = skyboxMat[c];
    else
        eng::Log::Error("No sky material for background " + std::to_string(c));
    if (c < static_cast<int>(fogGradient.size())) {
        // The renderer samples the ramp from these settings every frame, so assigning the
        // gradient is all a rebuild takes.
        settings.fogGradient = fogGradient[c];
        settings.fog = true;
    } else {
        eng::Log::Error("No fog gradient for background " + std::to_string(c));
    }
}

CameraCon* CameraCon::CreateInScene(eng::GameObject* player) {
    eng::GameObject* cameraObject = eng::CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->farClipPlane = kResetFarClip;
    eng::GameObject* holder = eng::CreateGameObject("CameraCon");
    // The holder is inactive while its component is added and filled, so Awake runs only once the
    // references are in place.
    holder->SetActive(false);
    auto* con = holder->AddComponent<CameraCon>();
    con->PlayerTrans = player;
    con->camNode = cameraObject;
    con->cam = camera;
    // The authored schemes (data/config/sky.json, or their built-in copy when that is bad).
    con->skyboxMat.clear();
    con->fogGradient.clear();
    for (const SkyScheme& scheme : SkySchemes::Current(eng::Engine::Current())) {
        con->skyboxMat.push_back(scheme.sky);
        con->fogGradient.push_back(scheme.fog);
    }
    // Both lists are replaced together, even if only some schemes are missing, so that the sky and
    // fog at one index belong to the same set.
    if (con->skyboxMat.size() < static_cast<size_t>(EnumCount<BackgroundColor>())) {
        con->skyboxMat = DefaultSkyboxMaterials();
        con->fogGradient = DefaultFogGradients();
    }
    holder->SetActive(true);
    return con;
}

std::vector<eng::SkyMaterial> DefaultSkyboxMaterials() {
    // Bright, Dark, Gray, Purple, Orange.
    return {
        {Hex(0x4fa3f7), Hex(0xcfe8ff), Hex(0xeef6ff), 0.35f},
        {Hex(0x0f1a3a), Hex(0x34406e), Hex(0x4b5688), 0.40f},
        {Hex(0x7d8793), Hex(0xc4cad1), Hex(0xdfe3e8), 0.30f},
        {Hex(0x5b2a86), Hex(0xc58be0), Hex(0xf0d6f7), 0.45f},
        {Hex(0xf06a2b), Hex(0xffc27a), Hex(0xffe7c4), 0.40f},
    };
}

// Each ramp's far colour equals the third colour of the sky at the same index in
// DefaultSkyboxMaterials, so change the two together.
std::vector<eng::Gradient> DefaultFogGradients() {
    auto ramp = [](uint32_t nearColour, uint32_t farColour) {
        return eng::Gradient({{Hex(nearColour), 0.0f}, {Hex(farColour), 1.0f}},
                             {{1.0f, 0.0f}, {1.0f, 1.0f}});
    };
    return {ramp(0xdcefff, 0xeef6ff), ramp(0x2b3560, 0x4b5688), ramp(0xb7bec6, 0xdfe3e8),
            ramp(0xd9a6ea, 0xf0d6f7), ramp(0xffb98a, 0xffe7c4)};
}
