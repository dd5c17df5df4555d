/*
 * Gathers the gameplay numbers as constexpr members of one struct, which holds no state and needs
 * no instance. The values are fixed when the code is built, so a change takes effect only once the
 * sources that include this header are rebuilt.
 */
#pragma once

// The game's compiled-in tuning constants, with the types the gameplay code expects.
// Enumerations are all in frame/Enums.h (one header for every enumeration); tags are in
// frame/Tags.h and reachable from here too.

#include <cstdint>

#include "frame/Enums.h"
#include "frame/Tags.h"

struct Variables : Tags {
    // Sideways road units per drag pixel on a 1080-pixel-wide screen.
    static constexpr float PIXEL_TO_SIDE_MOVE_RATIO = 0.0082f;
    // UnpauseGame sets this scale when the player is in the running state. Scaled waits stretch
    // with it: a 2-second Timer::Schedule delay then takes about 2.35 real seconds (2 / 0.85).
    static constexpr float DEFAULT_RUNNING_TIME_SCALE = 0.85f;
    static constexpr float POWER_UP_TIME_SCALE = 0.94f;

    static constexpr float BALLS_MIN_SIZE = 1.3f;
    static constexpr float BALLS_MAX_SIZE = 2.2f;
    static constexpr int32_t BALLS_MAX_SIZE_SCORE = 250;
    static constexpr float BALLS_UP_SIZE_DURATION = 0.35f;
    static constexpr float BUMPED_HEIGHT = 0.2f;

    static constexpr float PLAYER_BALL_BOUNCE_FORCE = 3.2f;
    static constexpr float PLAYER_BALL_BOUNCE_DURATION = 0.5f;
    static constexpr float PLAYER_BALL_BOUNCE_BACK_DISTANCE = 3.8f;
    static constexpr int32_t BALLS_DAMAGE = 3;
    static constexpr int32_t OBSTACLE_DAMAGE = 3;
    static constexpr int32_t BUMPER_DAMAGE = 1;
    static constexpr float PLAYER_BALL_SHOOT_VELOCITY = 24.0f;
    static constexpr int32_t PLAYER_BALL_BASE_BOOSTER = 4;
    // As a time scale this nearly stops the game but, unlike the 0 set by PauseGame, still lets
    // time advance: one scaled second takes 2000 real ones.
    static constexpr float ENEMY_BALL_START_RUN_TIME_SCALE = 0.0005f;

    static constexpr float ROAD_MOVE_FORWARD_SPEED = 15.0f;
    static constexpr float ROAD_MOVE_FORWARD_FAST_SPEED = 24.0f;
    static constexpr float ROAD_MOVE_FORWARD_SLOW_SPEED = 8.0f;
    static constexpr float SUB_ROAD_MOVE_FORWARD_SPEED = 20.0f;
    static constexpr float HUMAN_DELAY_REDUCE_RATIO = 0.72f;
    static constexpr float PLAYER_BALL_TRIPATH_TICK_OFFSET = 0.35f;
    static constexpr float ENEMY_BALL_BOUNCE_MULTIPLER = 1.24f;
    static constexpr float ENEMY_BALL_BOUNCE_DURATION = 0.38f;
    // By PIXEL_TO_SIDE_MOVE_RATIO, a drag of about 348 pixels on a 1080-pixel-wide screen covers
    // this distance (2.85 / 0.0082).
    static constexpr float ROAD_MAX_SIDE_MOVE = 2.85f;
    static constexpr float SUB_ROAD_MAX_SIDE_MOVE = 1.2f;

    static constexpr int32_t BLOCK_MONEY = 2;
    static constexpr float TIMER_END_GAME_CANVAS_APPEAR_WIN = 2.8f;
    static constexpr float TIMER_END_GAME_CANVAS_APPEAR_LOOSE = 2.0f;
    static constexpr float TIMER_DELAY_NO_THANK_BUTTON_APPEAR = 2.92f;
    static constexpr float ANIM_KEY_FLASH_SCREEN_IN_TIME = 0.15f;
    static constexpr float ANIM_KEY_FLASH_SCREEN_OUT_TIME = 0.35f;
    static constexpr float ANIM_KEY_HOME_PANEL_OUT = 1.05f;

    // In the four step and maximum pairs below, the maximum is a whole multiple of the step: 3000
    // / 60 = 50, 4000 / 80 = 50, 3000 / 150 = 20 and 5000 / 100 = 50. A value that grows from zero
    // by its step therefore lands exactly on the maximum; keep this in mind when changing either
    // number.
    static constexpr int32_t INIT_SCORE_STEP = 60;
    static constexpr int32_t INIT_SCORE_MAX = 3000;
    static constexpr int32_t INCOME_STEP = 80;
    static constexpr int32_t INCOME_MAX = 4000;
    static constexpr int32_t SHIELD_STEP = 150;
    static constexpr int32_t SHIELD_MAX = 3000;
    static constexpr int32_t BOOSTER_STEP = 100;
    static constexpr int32_t BOOSTER_MAX = 5000;
    static constexpr int32_t UNLOCK_RANDOM_COST = 500;

    static constexpr float TRIPATH_FAST_SPEED = 1.82f;
    static constexpr float TRIPATH_SLOW_SPEED = 0.62f;
    static constexpr int32_t BREAK_BLOCK_BASE_ROW = 8;
    static constexpr int32_t BREAK_BLOCK_ROW_STEP = 1;
    static constexpr int32_t BREAK_BLOCK_INCREASE_THRESH_HOLD = 1;

    // Kept with the others though no behaviour reads them.
    static constexpr int32_t ORB_GAIN_SCORE = 1;
    static constexpr float TIMER_SHOOT_BALL_DELAY = 1.5f;
    static constexpr float ANIM_KEY_HUMAN_KICK = 0.28f;
    // The type matters in arithmetic: ONE_F / 2 is 0.5, while ONE / 2 is 0.
    static constexpr float ONE_F = 1.0f;
    static constexpr float ZERO_F = 0.0f;
    static constexpr int32_t ONE = 1;
    static constexpr int32_t ZERO = 0;
};
