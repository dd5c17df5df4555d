#pragma once

#include <string>

#include "frame/Enums.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Text.h"

// A score gate: two glass halves across the road, each with an operation and a number. The ball
// goes through one half, picked by its side of the road, and that half's operation changes its
// score. Helpful halves are tinted good, harmful ones bad; both fade in as the ball comes near.
class PlusMinusMultipleDivide : public eng::Component {
public:
    // Its frame only fades what is drawn as the ball comes near; its contacts are its own.
    static constexpr bool kPresentationOnly = true;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // The sign a label shows: "+", "-", "x" or "÷".
    static std::string GetIt(ScoreHandleType type);
    // The signed change an operation makes to a score. Divide keeps the remainder (10 ÷ 3 is 4)
    // and a divisor of 0 changes nothing.
    static int DeltaOf(ScoreHandleType type, int operand, int score);

    bool isTrigger = false;
    ScoreHandleType leftType = ScoreHandleType::Plus;
    int leftScore = 0;
    ScoreHandleType rightType = ScoreHandleType::Plus;
    int rightScore = 0;
    eng::Ref<eng::Text> leftText;
    eng::Ref<eng::Text> rightText;
    eng::Color goodColor{0.25f, 0.85f, 0.35f, 1.0f};
    eng::Color badColor{0.95f, 0.25f, 0.25f, 1.0f};
    eng::Ref<eng::MeshRenderer> leftRenderer;
    eng::Ref<eng::MeshRenderer> rightRenderer;
    eng::Ref<eng::GameObject> leftGlass;
    eng::Ref<eng::GameObject> rightGlass;
    // The node the distance to the ball is measured from; the gate's own when unset.
    eng::Ref<eng::GameObject> gateNode;
    float defaultAlpha = 0.55f;
    eng::Color leftColor;
    eng::Color rightColor;
    eng::Color leftTextColor;
    eng::Color rightTextColor;
    float alpha = 0.0f;

private:
    void Handle(ScoreHandleType type, int score);
    void UpdateLeft();
    void UpdateRight();
};
