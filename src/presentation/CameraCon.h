#pragma once

#include <memory>
#include <vector>

#include "frame/CameraPosSO.h"
#include "frame/Enums.h"
#include "frame/SceneLinks.h"
#include "frame/SingleTons.h"
#include "platform/core/Ease.h"
#include "platform/core/Gradient.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/RenderSettings.h"
#include "player/PlayerLinks.h"

class PlayerCon;

// Owns the camera node. Between the phases of a level it glides the camera to placements
// relative to the rig root; while the ball runs it follows the rig every late frame, drifting
// sideways with the runner and pulling back or closing in with the run's speed; it shakes when
// the run fails and sets the sky and fog of the level's background.
class CameraCon : public SingleTons<CameraCon>, public PlayerCameraLink, public CameraConLink {
public:
    // Designer-set references.
    eng::Ref<eng::GameObject> PlayerTrans;  // the rig root, which the camera follows
    eng::Ref<eng::GameObject> camNode;      // carries the game camera
    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::GameObject> homeCam;

    const std::shared_ptr<const CameraPosSO>& camPosSO() const { return camPosSOValue; }

    CameraPos camPos;
    float followRotOffset = 0.0f;
    eng::Vector3 rootFollowOffset{0, 0, 0};
    eng::Vector3 followOffset{0, 0, 0};
    bool isFollow = false;
    eng::Ref<PlayerCon> runningState;  // the controller whose running state gives the side position
    float followRatio = 0.42f;
    eng::Quaternion rotateQuaternion{1, 0, 0, 0};
    eng::Vector3 targetFollowPos{0, 0, 0};
    eng::Vector3 curFollowPos{0, 0, 0};
    float followSpeed = 4.99f;
    // One per BackgroundColor value.
    std::vector<eng::Gradient> fogGradient;
    std::vector<eng::SkyMaterial> skyboxMat;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void CamFollow();
    CameraPos GetCam(CameraPositionType type) const;
    void SetCamImmediately(CameraPositionType type) override;
    void SetCam(CameraPositionType type, eng::Ease easeMove, eng::Ease easeRotate) override;
    void SetCamFollow(bool follow) override;
    float GetCamTimeSwitch(CameraPositionType type) const override {
        return GetCam(type).timeSwitch;
    }
    void ZoomourOnSpeedUp(float multipler) override;
    void ZoomInOnSlowDown(float multipler) override;
    void ZoomToRoot(float multipler) override;
    void CameraShake(float strength) override;
    void SetCamFarRangeMax(float dist) override;
    void SetCurFollowPos(const eng::Vector3& followPos) override { curFollowPos = followPos; }
    void Reset();
    void ChangeBackground(bool isChangeFromData) override;
    void ResetCamera() override { Reset(); }
    void SetHomeCam(bool isOn) override;
    eng::GameObject* MainCamera() override { return camNode.Get(); }

    // The offset factors of the two zoom rules for a run speed factor m (1 is normal).
    static float SpeedUpZoomFactor(float m) { return 1.0f + 0.32f * (m - 1.0f); }
    static float SlowDownZoomFactor(float m) { return m + 0.82f * (1.0f - m); }

    // Builds the camera node (tagged "MainCamera", with its camera) and the controller that
    // follows `player`, with our own sky and fog for every background colour.
    static CameraCon* CreateInScene(eng::GameObject* player);

protected:
    // The runner's smoothed side position, read from the player's running state.
    virtual float RunnerSidePos() const;

private:
    eng::Transform* CamTransform() const;
    void ApplyZoomFactor(float k);

    std::shared_ptr<const CameraPosSO> camPosSOValue;
    eng::TweenHandle curMoveTween;
    eng::TweenHandle curRotateTween;
    eng::TweenHandle curZoomTween;
    eng::TweenHandle curFarTween;
    eng::TweenHandle curShakeTween;
};

// Our sky and fog for each BackgroundColor, in enumeration order.
std::vector<eng::SkyMaterial> DefaultSkyboxMaterials();
std::vector<eng::Gradient> DefaultFogGradients();
