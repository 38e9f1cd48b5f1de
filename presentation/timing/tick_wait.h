#pragma once
// Waiting for the next timer tick without holding a core: the timer signals
// every tick, and a loop that has caught up sleeps until the next one.
#include <chrono>

// Wakes the waiting thread, or lets its next wait return at once.  Takes no
// lock and allocates nothing: safe in the timer callback, the close-button
// callback and signal handlers.
void signal_tick();

// Blocks until signal_tick was called since the last wait, until the limit
// passes or until a signal handler has run; true when signalled.  For one
// waiting thread.  A wake-up may come early, so callers check again what
// they wait for.
bool wait_for_tick_signal(std::chrono::milliseconds limit);

// Sleeps until the next tick, at most a few ticks' time in case the timer
// stopped.
void block_until_next_tick();

// What every waiting loop calls once it has caught up with the ticks (the
// network waits too).  It returns at once until start_timer installs
// block_until_next_tick, so a loop paced by a scripted clock keeps polling;
// tests may script it.
extern void (*wait_for_tick)();
void no_tick_wait();
