#pragma once

// What the player asks of the parts of the scene that sit around it: the camera controller, the
// gameplay overlay, the ball labels, the floating score texts and the level's map. Each is a
// small interface that the scene component behind it implements (CameraCon, CanvasGameplay,
// BallDisplayUI, PopTextDisplayer, MapInstance), so the rig runs, and is tested, with whichever
// of them the scene has. A missing one is simply not called.

#include <cstdint>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ease.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Balls;

// The camera controller's calls made by the run.
class PlayerCameraLink {
public:
    virtual ~PlayerCameraLink() = default;
    virtual void SetCamFollow(bool isFollow) = 0;
    virtual void SetCam(CameraPositionType type, eng::Ease moveEase, eng::Ease rotateEase) = 0;
    // Seconds the camera takes to move to that placement.
    virtual float GetCamTimeSwitch(CameraPositionType type) const = 0;
    virtual void SetCamFarRangeMax(float range) = 0;
    virtual void ZoomInOnSlowDown(float multipler) = 0;
    virtual void ZoomourOnSpeedUp(float multipler) = 0;
    virtual void ZoomToRoot(float multipler) = 0;
    virtual void CameraShake(float duration) = 0;
    // The camera's current sideways shift, written when the ball changes road so that the camera
    // stays where it is.
    virtual void SetCurFollowPos(const eng::Vector3& /*followPos*/) {}
};

// The gameplay overlay's calls made by the run.
class PlayerHudLink {
public:
    virtual ~PlayerHudLink() = default;
    virtual void DisableOnRunning() = 0;
    virtual void DisableOnBonusState() = 0;
    virtual void UpdatePowerValue(float percent) = 0;
    virtual void UpdatePowerValueNoSmooth(float percent) = 0;
};

// A ball's number label.
class BallLabelLink {
public:
    virtual ~BallLabelLink() = default;
    virtual void UpdateScore(int score) = 0;
    virtual void Show(bool isShow) = 0;
    virtual void UpdateOffset(float curSize) = 0;
    virtual void Reset() = 0;
    // Alpha of the number text (the distance fade of far labels).
    virtual void SetTextAlpha(float alpha) = 0;
};

// The floating numbers above the player ball.
class PopTextLink {
public:
    virtual ~PopTextLink() = default;
    virtual void Pop(int num) = 0;
};

// The level's map as the run reads it.
class PlayerMapLink {
public:
    virtual ~PlayerMapLink() = default;
    virtual bool IsBeizerPath() const = 0;
    // The road piece points from that piece and point on.
    virtual std::vector<eng::Vector3> GetPath(int roadIndex, int pointIndex) const = 0;
    virtual std::vector<eng::Vector3> GetBeizerPath() const = 0;
    virtual float PowerPerOrb() const = 0;
    virtual float MaxPower() const = 0;
    // The map's enemy balls that still exist, in list order.
    virtual std::vector<Balls*> EnemyBallList() const = 0;
};

// A link that a given component serves, or null when it is gone or serves none.
template <class Link>
Link* LinkOn(const eng::Ref<eng::Component>& ref) {
    eng::Component* c = ref.Get();
    return c && !c->IsDestroying() ? dynamic_cast<Link*>(c) : nullptr;
}
