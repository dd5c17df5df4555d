#pragma once

// Tag names carried by scene objects. Trigger contacts compare them exactly, case and blanks
// included. `Variables` derives from this, so `Variables::TAG_BALL` and `Tags::TAG_BALL` are the
// same constant.
struct Tags {
    static constexpr const char* TAG_PLAYER_BALL = "Player Ball";
    static constexpr const char* TAG_BALL = "Ball";
    static constexpr const char* TAG_ENEMY_TRIGGER = "Trigger Enemy";
    static constexpr const char* TAG_ORB_BLUE = "Orb blue";
    static constexpr const char* TAG_ORB_RED = "Orb red";
    static constexpr const char* TAG_ORB_YELLOW = "Orb yellow";
    static constexpr const char* TAG_TRIPATH_END = "Tripath End";
    static constexpr const char* TAG_TRIPATH_SWITCH = "Tripath Switch";
    // Declared with the others; no contact compares them.
    static constexpr const char* TAG_ORB = "Orb";
    static constexpr const char* TAG_TRAP_ORB = "Trap Orb";
    // The start marker of the three-way path reacts to the player ball's tag instead.
    static constexpr const char* TAG_TRIPATH_START = "Tripath Start";

    // Only the level authoring tool looks for these two.
    static constexpr const char* TAG_JUMPAD = "Jumpad";
    static constexpr const char* TAG_FALL_PART = "Fall part";
};
