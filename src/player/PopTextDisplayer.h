#pragma once

#include <string>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "player/PlayerLinks.h"
#include "player/PopText.h"

class PlayerBalls;

// Floats a signed number above the player ball for every score change of a run. Texts are
// pooled: a new one is made only while every existing one is in flight.
class PopTextDisplayer : public eng::Component, public PopTextLink {
public:
    float height = 1.6f;
    float duration = 0.8f;
    eng::AnimationCurve upCurve;
    eng::AnimationCurve alphaCurve;
    eng::Color plusColor{0.36f, 0.95f, 0.42f, 1.0f};
    eng::Color minusColor{1.0f, 0.32f, 0.30f, 1.0f};
    std::string plusFont = "bold";
    std::string minusFont = "bold";
    eng::Prefab popTextTemplate;
    // Idle texts, last in first out.
    std::vector<eng::Ref<PopText>> pool;
    eng::Ref<PopText> text;

    PopTextDisplayer();

    void Pop(int num) override;
    void Push(PopText& p);

    // The text shown for a change: "+n" for gains and for 0, "-n" for losses.
    static std::string PopString(int num);
    // Our floating text: its own small world-space canvas that faces the camera.
    static eng::Prefab DefaultTemplate();
    // Builds a displayer at `ball` and hooks it to the ball.
    static PopTextDisplayer* CreateFor(PlayerBalls& ball);
};
