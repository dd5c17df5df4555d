/*
 * Keeps the animation names in one place as compile-time constants, so that a mistyped name at a
 * call fails to build instead of going unnoticed as a string.
 */
#pragma once

// Names passed to animation state machines, as a trigger or as a state to play.
struct AnimString {
    static constexpr const char* TRIGGER_BALL_IDLE = "Idle";
    static constexpr const char* TRIGGER_BALL_SPIN = "Spin";
    // Same text as the ball's, under its own name, so that either can change without the other.
    static constexpr const char* TRIGGER_HUMAN_IDLE = "Idle";
    static constexpr const char* TRIGGER_HUMAN_RUN = "Run";
    static constexpr const char* TRIGGER_HUMAN_DIE = "Die";
    static constexpr const char* TRIGGER_HUMAN_KICK = "Kick";
    static constexpr const char* TRIGGER_FLASH_SCREEN_IN = "in";
    static constexpr const char* TRIGGER_FLASH_SCREEN_OUT = "out";
    static constexpr const char* ITEM_SELECT = "select";
    static constexpr const char* HOME_PANEL_OUT = "Home Panel";
    static constexpr const char* HOME_PANEL_NORMAL = "Home Normal";
    static constexpr const char* BUTTON_CLICK = "click";
};
