#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "player/PlayerLinks.h"
#include "player/PlayerNode.h"

// Base of every rolling ball with a score: the player's ball and the enemy balls. Holds the
// score, sizes the ball from it, keeps the number label in step and drives the ball's animation.
// Every live ball is registered under its trigger volume, because a trigger contact names only
// the other volume and the game needs the ball behind it.
class Balls : public eng::Component {
public:
    // Looks a ball up by its trigger volume; null when none (or no longer a live one) is there.
    static Balls* GetBall(const eng::Collider* volume);
    static size_t RegisteredCount();

    // Registers under modelCollider; set modelCollider before the ball wakes (build it in a
    // template) or call Register again after changing it.
    void Awake() override;
    void OnDestroy() override;
    void Register();

    int Score() const { return score; }
    virtual float CalculateSize(int value);
    // Adds a signed amount, never going below 0; resizes and shows the new score.
    virtual void UpdateScore(int value);
    // Sets the score, floored at 0, and snaps the size; the label is not touched.
    void SetScore(int value);
    void Setup(int initScore, const std::string& skin);
    void UpdateSize(float size, bool isSnapping);
    void PlayAnim(const std::string& targetAnim);
    void PauseAnim(bool isPause);

    const std::string& CurAnim() const { return curAnim; }
    BallLabelLink* Label() const { return LinkOn<BallLabelLink>(ballDisplayUI); }

    // The ball's look (the renderer's material), by name.
    std::string material;
    eng::Ref<eng::Collider> modelCollider;
    eng::Ref<eng::Animator> anim;
    PlayerNode modelPivot;
    // The number label: a component serving BallLabelLink; may be absent.
    eng::Ref<eng::Component> ballDisplayUI;
    eng::TweenHandle curUpsizeTween;

protected:
    void ApplySize(float size);
    int score = 0;
    std::string curAnim;

private:
    using Registry = std::unordered_map<const eng::Collider*, eng::Ref<Balls>>;
    static Registry ballsDict;
    const eng::Collider* registeredUnder = nullptr;
};
