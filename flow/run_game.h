#pragma once
#include <functional>
#include <vector>

// One step of a run: started when reached (and wanted), stopped on every
// way out once started, newest first.
struct Run_step {
    const char* name;
    std::function<bool()> wanted;  // empty: always; asked when the step is reached
    std::function<void()> start;
    std::function<void()> stop;    // empty: nothing to undo
};

// The steps of a game run, in the order they happen.
std::vector<Run_step> run_game_steps();
// Runs the steps in order, each held by a guard.
void run_steps(const std::vector<Run_step>& steps);

void run_game();
