#include "netplay/peer_wait.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "transport/clock_and_locks.h"

long peer_wait_ms = 20000;
long connect_wait_ms = 15000;
long farewell_wait_ms = 1000;

namespace {
void short_sleep() { std::this_thread::sleep_for(std::chrono::microseconds(250)); }
}  // namespace

void (*pause_between_polls)() = short_sleep;

bool Peer_wait::until(const std::function<bool()>& poll) const
{
    // The clock's differences are taken as unsigned 32-bit, as the transport's.
    const uint32_t start = static_cast<uint32_t>(transport_clock());
    for (;;) {
        if (poll())
            return true;
        const uint32_t waited = static_cast<uint32_t>(transport_clock()) - start;
        if (limit_ms >= 0 && waited >= static_cast<unsigned long>(limit_ms))
            return false;
        pause_between_polls();
    }
}
