#pragma once
// Waiting for a peer: the conns are polled (each poll drives the transport's
// resends and acknowledgements) with a short sleep between polls, so a wait
// keeps no core busy, and a peer that stays silent is given up in the end.
#include <chrono>
#include <functional>

class Peer_wait {
public:
    using Clock = std::chrono::steady_clock;

    static Peer_wait forever() { return Peer_wait(Clock::duration::max()); }
    static Peer_wait for_ms(long ms) { return Peer_wait(std::chrono::milliseconds(ms)); }

    // Polls until poll answers true (then true) or the time is up (false).
    bool until(const std::function<bool()>& poll) const;

private:
    explicit Peer_wait(Clock::duration limit) : limit(limit) {}
    Clock::duration limit;
};

// Sleeps between two polls of a wait.
void pause_between_polls();

// How long the game waits for another copy before it counts it as gone, in
// milliseconds; a client waits two and a half times as long, since the server's own wait
// for a silent client comes first.  Tests shorten them.
extern long peer_wait_ms;
extern long connect_wait_ms;
// How long a copy that leaves still answers a peer that said goodbye too
// (two resend periods: time for a lost acknowledgement to be asked again).
extern long farewell_wait_ms;
