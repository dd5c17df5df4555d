#pragma once

#include <vector>

#include "frame/Enums.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

// A spot on the road kept for showing a character on trial. Trial characters are not shown on the
// road in this version: the item takes itself out of the level at its first frame.
class HumanTrialsItemOnPath : public eng::Component {
public:
    void Start() override;

    float sideOffet = 0.0f;
    eng::Ref<eng::GameObject> root;
    eng::AnimationCurve curve;
    bool isFixed = false;
    ItemId characterId = ItemId::A;
    ItemId humanId = ItemId::A;
    BallId ballId = BallId::Ball0;
    std::vector<int> avilableIndex;
    eng::Vector3 rootPos{0, 0, 0};
};
