#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
}

// Poses a runner character's joints from what the game asks of its animation controller: the
// trigger set last ("Idle", "Run", "Die", "Kick") picks the clip, the controller's speed scales
// it. Clips are worked out in code from the joints' rest placements, and every change of clip
// blends over a few frames, so a runner that stops running settles back exactly into its rest
// pose. Joints it does not find (a letter has no head) are skipped.
class CharacterAnimator : public eng::Component {
public:
    static constexpr bool kPresentationOnly = true;  // poses the drawn figure, nothing more
    enum class Clip { Idle, Run, Die, Kick };
    enum Joint { Hips, Torso, Head, ArmL, ArmR, LegL, LegR, JointCount };

    // The joint node names the character builders use.
    static const std::array<const char*, JointCount>& JointNames();
    static const char* ClipName(Clip clip);

    void Awake() override;
    void LateUpdate() override;

    Clip CurrentClip() const { return clip; }
    float ClipTime() const { return clipTime; }
    // Seconds a kick lasts before the runner goes back to idle.
    static constexpr float kKickSeconds = 0.55f;
    // How fast a pose catches up with its clip (per second).
    float blendRate = 16.0f;

    // Finds the joints under the object and takes their current placement as the rest pose.
    void BindJoints();
    void Play(Clip next);
    // Poses the joints for `delta` seconds of the current clip.
    void Step(float delta);

private:
    struct Pose {
        eng::Vector3 position{0, 0, 0};
        eng::Quaternion rotation{1, 0, 0, 0};
    };
    void ReadController();
    Pose Target(int joint) const;

    eng::Ref<eng::Animator> animator;
    size_t triggersSeen = 0;
    std::string stateSeen;
    Clip clip = Clip::Idle;
    float clipTime = 0.0f;
    std::array<eng::Ref<eng::GameObject>, JointCount> joints{};
    std::array<Pose, JointCount> rest{};
    bool bound = false;
};
