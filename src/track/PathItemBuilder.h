#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

class MapInstance;

// The map author's preview ride: rides the map's road at the running speed from the origin,
// draws a line across the road where `DrawTrans` passes, and shows jumps and falls on `Shprere`
// when it meets the authoring markers ("Jumpad", "Fall part"). The game flow never makes one.
class PathItemBuilder : public eng::Component {
public:
    static constexpr float RIDE_SPEED = 15.0f;
    static constexpr int RIDE_RESOLUTION = 10;
    static constexpr float RIDE_LOOK_AHEAD = 0.01f;
    static constexpr float SIDE_LINE_HALF = 5.0f;
    static constexpr float SIDE_LINE_SECONDS = 1000.0f;

    float TotalTime = 0.0f;
    eng::Ref<MapInstance> map;
    eng::Ref<eng::GameObject> DrawTrans;
    eng::Ref<eng::GameObject> Shprere;
    float destHeight = 0.0f;
    float jumpForce = 4.2f;
    float jumpTime = 1.2f;
    float fallHeight = 0.0f;
    float fallTime = 0.8f;
    float timeScale = 1.0f;
    bool isDrawSide = true;
    eng::TweenHandle curTween;

    // One marker met during a ride: its tag and the ride's own time then (tools print them).
    struct Contact {
        std::string tag;
        float time = 0.0f;
    };
    std::vector<Contact> contacts;
    // Called when a ride reaches the end of the road.
    std::function<void()> onRideDone;

    void Runnig();
    bool Riding() const { return curTween.IsActive(); }

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
};
