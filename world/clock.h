#pragma once
// The world's clock and where the game stands; the main loop advances them.
#include <cstdint>

enum Game_state {
    GAME_PLAYING = 0,
    GAME_NEXT_ROUND = 1,
    GAME_LEAVE = 2,
};

extern int32_t frame_counter;
extern int32_t latency_phase;
extern int32_t local_control;
extern Game_state game_state;
