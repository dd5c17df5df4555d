#pragma once

#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Tween.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshRenderer.h"
#include "player/Balls.h"
#include "player/Notification.h"
#include "player/PlayerNode.h"

// One cubic segment of an enemy ball's curve: it runs from where the previous segment ended to
// endPoint, pulled by controlPointStart near its start and controlPointEnd near its end.
struct CubeizerPoint {
    PlayerNode controlPointStart;
    PlayerNode controlPointEnd;
    PlayerNode endPoint;
};

// A numbered ball on the road. It waits practically frozen until the player's rig comes near,
// then rolls its own curve. Green while the player's score reaches its own, red otherwise, with
// a short swell each time that flips. Swallowed by a player ball that reaches it; stopped and
// shrunk away by an enemy gate.
class EnemyBalls : public Balls {
public:
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // Effect, sound and removal when the player swallows it.
    void DelelteBall();
    // Stops rolling where it is.
    void EndRunning();
    void OnPlayerGetScore(int playerScore);
    void Bounce(bool value);
    // The curve's waypoints for the path follower: per segment its end, then both controls.
    std::vector<eng::Vector3> GetPath() const;

    bool IsRunning() const { return isRunning; }
    bool Settle() const { return settle; }
    bool IsBeatableLook() const { return isGreen; }

    float runSpeed = 1.6f;
    int initScore = 5;
    eng::AnimationCurve bounceCurve;
    eng::TweenHandle curBounceTween;
    float rootScale = 1.0f;
    eng::MaterialRef greenMat;
    eng::MaterialRef redMat;
    eng::Ref<eng::MeshRenderer> renderer;
    std::vector<CubeizerPoint> cubeizerPointList;
    eng::TweenHandle curPath;

private:
    bool isRunning = false;
    bool settle = false;
    bool isGreen = false;
    Notification<int>::Subscription scoreListener;
};
