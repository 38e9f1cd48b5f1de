#include "netplay/peer_wait.h"

#include <optional>
#include <thread>

long peer_wait_ms = 20000;
long connect_wait_ms = 15000;
long connect_patience_ms = 120000;
long farewell_wait_ms = 1000;

namespace {
bool never_stop() { return false; }
void nothing_to_end() {}
}  // namespace

bool (*stop_asked)() = never_stop;
void (*end_stopped_run)() = nothing_to_end;

void stop_if_asked()
{
    if (stop_asked())
        end_stopped_run();
}

// Waits last up to seconds: a pause between polls keeps them from holding a core.
void pause_between_polls() { std::this_thread::sleep_for(std::chrono::microseconds(250)); }

bool Peer_wait::until(const std::function<bool()>& poll) const
{
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> stopped_at;
    for (;;) {
        if (poll())
            return true;
        const Clock::time_point now = Clock::now();
        if (limit != Clock::duration::max() && now - start >= limit)
            return false;
        if (!farewell) {
            stop_if_asked();
        } else if (stop_asked()) {
            if (!stopped_at)
                stopped_at = now;
            if (now - *stopped_at >= std::chrono::milliseconds(STOPPED_FAREWELL_MS))
                return false;
        }
        pause_between_polls();
    }
}
