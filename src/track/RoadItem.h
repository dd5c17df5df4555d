#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// One road piece: its point nodes in driving order. Their world positions are the path.
class RoadItem : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> listPoint;
};
