#pragma once
// The window's close button ends the run from wherever it waits.
#include <atomic>

// Thrown by the waiting loops once the player has closed the window; the run
// then shuts down as after its last step.  Not a std::exception: no error.
struct Window_closed {};

extern std::atomic<bool> close_requested;  // set on the library's event thread

// The library's close-button callback: notes the request and wakes the
// waiting loop.
void on_close_button();
void watch_close_button();
void ignore_close_button();
// Throws Window_closed once the window was closed.
void stop_if_window_closed();
