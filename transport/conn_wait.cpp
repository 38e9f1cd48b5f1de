// Connecting while waiting on the clock (for programs other than the game).
#include <cstdint>

#include "transport/clock_and_locks.h"
#include "transport/conn.h"

void transport_wait(int seconds)
{
    if (seconds <= 0)
        return;
    // Kept in 64 bits so a large wait neither overflows nor ends at once.
    const uint64_t wait_ms = static_cast<uint64_t>(seconds) * 1000u;
    uint32_t last = static_cast<uint32_t>(transport_clock());
    uint64_t waited = 0;
    while (waited < wait_ms) {
        const uint32_t now = static_cast<uint32_t>(transport_clock());
        waited += now - last;
        last = now;
    }
}

namespace {
int result_of(int poll)
{
    if (poll < 0)
        return -1;
    return poll == 0 ? 1 : 0;
}

// tries < 0: no limit on the number of polls.
int wait_for(Conn* conn, const char* target, int (*abort)(), int64_t polls_allowed)
{
    if (conn_connect(conn, target) != 0)
        return -1;
    int poll = 0;
    for (int64_t polls = 0;;) {
        if (abort != nullptr && abort() != 0)
            break;
        poll = conn_poll_connect(conn);
        ++polls;
        if (poll != 0 || (polls_allowed >= 0 && polls >= polls_allowed))
            break;
        transport_wait(1);
    }
    return result_of(poll);
}
}  // namespace

int conn_connect_wait(Conn* conn, const char* target, int tries)
{
    return wait_for(conn, target, nullptr, tries < 0 ? 1 : int64_t{tries} + 1);
}

int conn_connect_wait_abort(Conn* conn, const char* target, int (*abort)())
{
    return wait_for(conn, target, abort, -1);
}

int conn_connect_wait_abort_tries(Conn* conn, const char* target, int (*abort)(), int tries)
{
    return wait_for(conn, target, abort, tries < 1 ? 1 : tries);
}
