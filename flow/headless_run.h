#pragma once
// The game without window, keyboard or sound, for tests and benchmarks:
// run_game's own steps and main loop, with a link that shows and sounds
// nothing in place of the window's and a script in place of the keys.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>

class World_link;

struct Headless_run {
    std::function<int()> controls;      // the local player's word, asked as the keys are
    bool paced = false;                 // at the game's pace, or frames back to back
    std::ostream* digests = nullptr;    // a line a frame: the frame number and the world digest
    int max_frames = 0;                 // the run is cut off after so many frames; 0: never
    std::optional<int16_t> seed;        // none: from the clock, as the game's
    World_link* world = nullptr;        // null: no pictures or sounds
    std::function<void()> round_ready;  // once the first round is set up
    std::function<void()> frame_done;   // after each frame, before its digest
};

struct Headless_result {
    int frames = 0;
    double seconds = 0;  // spent in the main loop
    bool ended = false;  // the game was left, not cut off
};

// Installs the run's links and controls and starts the rules, as run_game
// does before its steps (the run must outlive them); end_headless puts back
// what was there.  One run at a time.
void begin_headless(const Headless_run& run);
void end_headless();
// The game's steps but the window's, keys' and sound's, then the main loop.
Headless_result run_headless(const Headless_run& run);
