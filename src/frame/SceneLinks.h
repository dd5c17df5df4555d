#pragma once

// What the scene cycle and the screens ask of the level manager, the camera controller, the
// gameplay overlay and the block field. Each is a small interface that the scene component behind
// it implements (LevelManager, CameraCon, CanvasGameplay, BreakBlockBuilder), so the game manager
// and the screens work, and are tested, with whichever of them the scene has: a missing one is
// simply not called. Every folder reaches its links through SceneLink below.

#include "frame/Enums.h"
#include "platform/core/Engine.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

// The level manager's calls made by the scene cycle and the win screen.
class LevelManagerLink {
public:
    virtual ~LevelManagerLink() = default;
    // Creates the map of the current level and its block field.
    virtual void LoadMap() = 0;
    // Turns the broken blocks counted so far into EarnedMoney.
    virtual void UpdateMoney() = 0;
    virtual int GetEarnedMoney() const = 0;
    // The map number for the record's level (read after the level has advanced).
    virtual int GetLevel() = 0;
};

// The camera controller's calls made at the main menu and by the home screen.
class CameraConLink {
public:
    virtual ~CameraConLink() = default;
    virtual void SetCamImmediately(CameraPositionType type) = 0;
    virtual void SetCamFollow(bool isFollow) = 0;
    // Clears the sideways shift and restores the far clipping distance.
    virtual void ResetCamera() = 0;
    // Applies the stored sky scheme, first changing it to another one when asked.
    virtual void ChangeBackground(bool isChangeFromData) = 0;
    // The second camera that the home screen switches on and off.
    virtual void SetHomeCam(bool isOn) = 0;
    // The camera object a camera-space screen is drawn in front of (null when there is none).
    virtual eng::GameObject* MainCamera() = 0;
};

// The gameplay overlay's calls made at the main menu and by the home screen.
class CanvasGameplayLink {
public:
    virtual ~CanvasGameplayLink() = default;
    virtual void DisableOnHome() = 0;
    // Slides the power bar in (the power button's entrance).
    virtual void PullPowerBar() = 0;
    // The power bar's node, placed off screen before the entrance.
    virtual eng::RectTransform* PowerBarRect() = 0;
};

// The block field's calls made by the reload and the win screen.
class BreakBlockBuilderLink {
public:
    virtual ~BreakBlockBuilderLink() = default;
    // While false, blocks that disappear are neither counted for money nor shown breaking.
    virtual void SetIsSpawnEffect(bool isSpawnEffect) = 0;
    virtual void RetrieveBlock() = 0;
};

// The live component of the current scene that serves Link, or null. This is the one way the
// game reaches another part of the scene that has no `ins` of its own: the engine remembers the
// answer, so asking every frame costs a look at one handle, and a served component being
// destroyed, a new one being created, or another engine being current are all seen.
template <class Link>
Link* SceneLink() {
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    return engine ? engine->FindCachedOfType<Link>() : nullptr;
}
