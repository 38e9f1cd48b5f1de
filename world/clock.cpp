/*
 * Defines the world's shared timing and game state, starting in play.
 */
#include "world/clock.h"

int32_t frame_counter = 0;
int32_t latency_phase = 0;
int32_t local_control = 0;
Game_state game_state = GAME_PLAYING;
