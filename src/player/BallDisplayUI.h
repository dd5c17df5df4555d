#pragma once

#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/ui/Text.h"
#include "player/PlayerLinks.h"

class Balls;

// The number label above a ball: floats at a height that follows the ball's size, faces the way
// the camera looks and punches its number whenever the score changes. Lives on its own
// world-space canvas, a child of the ball's node.
class BallDisplayUI : public eng::Component, public BallLabelLink {
public:
    static constexpr bool kPresentationOnly = true;  // its frame turns the label to the camera
    // The main camera's node, shared by every label; found again after a scene load.
    static eng::Ref<eng::GameObject> camTrans;
    static eng::Vector3 lookDir;

    float rootOffset = 1.6f;
    float rootBallSize = 1.0f;
    float trueOffset = 0.0f;
    eng::Ref<eng::Text> levelText;
    float shownAlpha = -1.0f;  // the alpha SetTextAlpha last gave the number and its outline
    eng::Ref<eng::GameObject> LevelTextTrans;
    // Dark copies of the number around it: a white number stays readable over the white road
    // and the bright sky alike.
    std::vector<eng::Ref<eng::Text>> outlineTexts;
    // Starts and ends at 0 with a peak between: a punch from the rest scale and back.
    eng::AnimationCurve animCurve;
    eng::TweenHandle curZoomTween;

    BallDisplayUI();

    void Awake() override;
    void LateUpdate() override;

    void UpdateScore(int score) override;
    void Show(bool isShow) override;
    void UpdateOffset(float curSize) override;
    void Reset() override;
    void SetTextAlpha(float alpha) override;

    // Builds a label under `ball`'s node, hooks it to the ball and shows the ball's score.
    static BallDisplayUI* CreateFor(Balls& ball, float rootOffset = 1.6f);
};
