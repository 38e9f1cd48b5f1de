#include "netplay/peer_wait.h"

#include <thread>

long peer_wait_ms = 20000;
long connect_wait_ms = 15000;
long farewell_wait_ms = 1000;

// Waits last up to seconds: a pause between polls keeps them from holding a core.
void pause_between_polls() { std::this_thread::sleep_for(std::chrono::microseconds(250)); }

bool Peer_wait::until(const std::function<bool()>& poll) const
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (poll())
            return true;
        if (limit != Clock::duration::max() && Clock::now() - start >= limit)
            return false;
        pause_between_polls();
    }
}
