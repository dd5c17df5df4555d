/*
 * Sorts item kinds into roles and gives each role a readable name. Both functions are plain
 * switches that keep no state. Several kinds can share one role, so a role cannot be turned back
 * into the kind it came from.
 */
#include "track/MapObjectRole.h"

// Neither switch has a default label, which lets a compiler with switch warnings enabled point out
// an enumerator that has no case.
MapObjectRole RoleOf(MapObjectType type) {
    switch (type) {
        case MapObjectType::Chuy_gai:
        case MapObjectType::Dinh:
        case MapObjectType::go_1:
        case MapObjectType::tru_can_static:
            return MapObjectRole::Obstacle;
        // Moving kinds are split from the fixed ones because a start phase makes sense only for
        // them: tru_can_static is an Obstacle, while tru_can_dynamic falls in this group.
        case MapObjectType::Ban_le:
        case MapObjectType::Bay_xoay:
        case MapObjectType::gay_xoay:
        case MapObjectType::tru_bua_quay_clockwise:
        case MapObjectType::tru_bua_quay_counter_clockwise:
        case MapObjectType::tru_can_dynamic:
        case MapObjectType::Tru_zoay:
            return MapObjectRole::MovingObstacle;
        case MapObjectType::Bumper:
            return MapObjectRole::Bumper;
        case MapObjectType::End_Of_Road:
            return MapObjectRole::Fall;
        case MapObjectType::jump:
            return MapObjectRole::JumpPad;
        case MapObjectType::khung_kinh:
            return MapObjectRole::Glass;
        case MapObjectType::speed:
            return MapObjectRole::SpeedZone;
        case MapObjectType::tripath_start:
            return MapObjectRole::TripathStart;
        case MapObjectType::tripath_end:
            return MapObjectRole::TripathEnd;
        case MapObjectType::tripath_switch:
            return MapObjectRole::TripathSwitch;
        case MapObjectType::Orb_blue:
        case MapObjectType::Orb_yellow:
        case MapObjectType::Orb_Red:
            return MapObjectRole::Orb;
        // Rows are kept apart from single orbs: Orb_blue gives Orb, ba_xanh gives OrbGroup.
        case MapObjectType::Vang_do_xanh:
        case MapObjectType::vang_xanh_do:
        case MapObjectType::xanh_do_vang:
        case MapObjectType::ba_xanh:
        case MapObjectType::red_green:
        case MapObjectType::green_red:
            return MapObjectRole::OrbGroup;
    }
    // Reached when the value matches no case, such as an integer cast from outside the enum; it
    // then counts as a plain obstacle.
    return MapObjectRole::Obstacle;
}

// The views point at string literals, so callers may keep them for as long as the program runs.
std::string_view RoleName(MapObjectRole role) {
    switch (role) {
        case MapObjectRole::Obstacle:
            return "obstacle";
        case MapObjectRole::MovingObstacle:
            return "moving obstacle";
        case MapObjectRole::Bumper:
            return "bumper";
        case MapObjectRole::Fall:
            return "fall";
        case MapObjectRole::JumpPad:
            return "jump pad";
        case MapObjectRole::Glass:
            return "glass";
        case MapObjectRole::SpeedZone:
            return "speed zone";
        case MapObjectRole::TripathStart:
            return "three-way start";
        case MapObjectRole::TripathEnd:
            return "three-way end";
        case MapObjectRole::TripathSwitch:
            return "three-way switch";
        case MapObjectRole::Orb:
            return "orb";
        case MapObjectRole::OrbGroup:
            return "orb row";
    }
    return "";
}
