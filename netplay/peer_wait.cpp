/*
 * Waits for a condition by polling it, resting between polls, until it holds, time runs out or a
 * stop ends the wait. Replaceable function pointers decide how to rest, count ticks and answer a
 * stop.
 */
#include "netplay/peer_wait.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "transport/activity.h"
#include "transport/clock_and_locks.h"

long peer_wait_ms = 20000;
long connect_wait_ms = 15000;
long connect_patience_ms = 120000;
long farewell_wait_ms = 1000;

namespace {
bool never_stop() { return false; }
void nothing_to_end() {}

void no_ticks() {}
long no_tick_due() { return REST_LIMIT_MS; }

// Waits last up to minutes: resting between polls keeps them from holding a
// core.
void rest_on_transport()
{
    // At least 1 ms, so an overdue tick never asks for a zero or negative rest.
    const long limit = std::clamp(ms_to_next_tick(), 1L, REST_LIMIT_MS);
    transport_wait_activity(static_cast<int32_t>(limit));
}
}  // namespace

uint32_t now_ms() { return static_cast<uint32_t>(transport_clock()); }

bool (*stop_asked)() = never_stop;
void (*end_stopped_run)() = nothing_to_end;
void (*pause_between_polls)() = rest_on_transport;
void (*count_waited_ticks)() = no_ticks;
long (*ms_to_next_tick)() = no_tick_due;

void rest_between_polls()
{
    pause_between_polls();
    count_waited_ticks();
}

void stop_if_asked()
{
    if (stop_asked())
        end_stopped_run();
}

bool Peer_wait::until(const std::function<bool()>& poll) const
{
    const uint32_t start = now_ms();
    std::optional<uint32_t> stopped_at;
    for (;;) {
        if (poll())
            return true;
        const uint32_t now = now_ms();
        // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms. A
        // negative limit never expires.
        if (limit_ms >= 0 && now - start >= static_cast<unsigned long>(limit_ms))
            return false;
        if (!farewell) {
            stop_if_asked();
        } else if (stop_asked()) {
            // Set once, at the first poll that sees the stop, or the remaining time would start
            // anew on each pass.
            if (!stopped_at)
                stopped_at = now;
            if (now - *stopped_at >= static_cast<uint32_t>(STOPPED_FAREWELL_MS))
                return false;
        }
        rest_between_polls();
    }
}
