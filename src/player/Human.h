#pragma once

#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

// The character that runs behind the ball. It knows how many seconds it trails the ball and
// repeats the ball's jumps and falls that much later, so that it leaves the ground where the
// ball did.
class Human : public eng::Component {
public:
    void Start() override;

    void PlayAnim(const std::string& targetAnim);
    void Reset();
    void SetNotDefault() { isSetDefault = false; }
    float GetDelayTime() const { return delayTime; }
    void SetDelayTime(float t) { delayTime = t; }
    void MakeHumanDelayJump(float destHeight, float jumpForce, float jumpTime);
    void MakeHumanDelayFall(float fallTime, float fallHeight);

    // World offset from the rig root, measured when the runner first runs.
    const eng::Vector3& rootOffset() const { return offset; }
    const std::string& CurAnim() const { return curAnim; }
    bool IsSetDefault() const { return isSetDefault; }

    eng::Ref<eng::Animator> anim;

private:
    eng::Vector3 offset{0, 0, 0};
    std::string curAnim;
    float delayTime = 0.0f;
    bool isSetDefault = true;
};
