#pragma once
#include <atomic>
#include <cstdint>

#include "world/clock.h"

extern std::atomic<int32_t> timer_ticks;  // raised on the library's timer thread
extern int32_t ticks_seen;
extern uint32_t time_units;
extern int32_t frame_length;

// Where tick_count reads the time; tests replace it with a scripted clock.
extern int32_t (*tick_source)();

// Milliseconds until the next tick is due, at least 1; the headless clock
// installs its own.
extern long (*tick_due_in_ms)();

void timer_tick();
void start_timer();
void stop_timer();
int tick_count();
void catch_up_ticks();
// The counting of catch_up_ticks without its look for a stop: for the
// network's waits, which look for one themselves (a farewell's wait must
// not be cut off by it).
void count_ticks();

enum class Pacing {
    game,  // a frame each time the clock has frame_length in hand
    none,  // frames back to back
};
// Plays rounds until the game is left.
void main_loop(Pacing pacing = Pacing::game);
// One frame: update, draw, collide, sound, with joystick polls between.
void run_frame();
// Between frames: once a round has ended, scores it and sets up the next,
// the time spent in between dropped.  False when the game is left.
bool next_round();
// The world's pass of a frame: the control words, then every object.
void update_world();
// Every object's update (their children joining the list), then the frame
// counted unless the round has ended.
void update_objects();
