#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// One step of a run: started when reached (and wanted), stopped on every
// way out once started, newest first.
struct Run_step {
    const char* name;
    std::function<bool()> wanted;  // empty: always; asked when the step is reached
    std::function<void()> start;
    std::function<void()> stop;  // empty: nothing to undo
};

class Screen_handover;

// The steps of a game run, in the order they happen.
std::vector<Run_step> run_game_steps();
// Those that a run without a window takes too.
Run_step history_step();
Run_step network_step(Screen_handover& screen);  // the screen must outlive the step
Run_step round_step();
Run_step recording_step();
// A run begins with the frame length of its rules and its seed, which also
// seeds rand(); the game takes the seed from the clock.
int16_t clock_seed();
void start_rules(int16_t first_seed);
// The network's waits hear a stop as the game's waits do, and count the
// ticks that pass meanwhile.  The network step does this itself.
void connect_network_waits();
// Runs the steps in order, each held by a guard.
void run_steps(const std::vector<Run_step>& steps);

void run_game();
