#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
class Engine;
class RectTransform;
class Slider;
class Transform;
struct AsyncOperation;
}  // namespace eng

// The start-up scene's loading screen: loads the game scene in the background with its
// activation held, and fills a bar that never runs ahead of the real progress and grows by at
// most 0.18 a second, so the screen shows for at least 5.5 s even when the scene is ready at once.
class CanvasLoading : public eng::Component {
public:
    static constexpr float kFillPerSecond = 0.18f;
    static constexpr float kActivateAt = 0.99f;
    static constexpr float kBallSpinPerSecond = -260.0f;
    // The character runs from −kCharacterTravel / 2 to +kCharacterTravel / 2 along the bar.
    static constexpr float kCharacterTravel = 722.0f;

    eng::Ref<eng::Slider> slider;
    eng::Ref<eng::RectTransform> character;
    eng::Ref<eng::Animator> alpha;
    eng::Ref<eng::GameObject> ball;
    // The scene it loads.
    int sceneIndex = 1;

    // The shown progress, 0 to 1.
    float i = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Builds the loading screen into the current scene.
    static CanvasLoading* Build(eng::Engine& engine, int sceneToLoad);

private:
    void PlaceCharacter(float progress);

    float characterY = 0.0f;
    float ballY = 0.0f;
    float ballZ = 0.0f;
    float ballX = 0.0f;
    std::shared_ptr<eng::AsyncOperation> loading;
};
