/*
 * Keeps the time in one atomic number, so other threads may read it through hook() while a test
 * moves it.
 */
#include "transport/support/test_clock.h"

#include <atomic>

#include "transport/clock_and_locks.h"

namespace {
std::atomic<uint32_t> current{1000};
}

namespace test_clock {
void install(uint32_t start)
{
    current = start;
    set_timer_hook(hook);
}

void set(uint32_t now) { current = now; }

void advance(uint32_t milliseconds) { current += milliseconds; }

uint32_t now() { return current; }

int32_t hook() { return static_cast<int32_t>(current.load()); }
}  // namespace test_clock
