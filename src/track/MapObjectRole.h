#pragma once

// What each kind of template-list item does on the road. The loader uses it to know which
// settings a kind accepts; the item templates use it to pick their behaviour.

#include <string_view>

#include "frame/Enums.h"

enum class MapObjectRole {
    Obstacle,        // hurts on every contact
    MovingObstacle,  // an obstacle that moves through a cycle; the map sets its start phase
    Bumper,          // takes a little score, bumps the ball and slows the run
    Fall,            // the ball drops by an authored height (the end of a raised stretch)
    JumpPad,
    Glass,  // a panel that shatters when the ball passes
    SpeedZone,
    TripathStart,
    TripathEnd,
    TripathSwitch,
    Orb,
    OrbGroup,  // a row of orbs across the road, one per lane
};

MapObjectRole RoleOf(MapObjectType type);
std::string_view RoleName(MapObjectRole role);
