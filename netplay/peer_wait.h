#pragma once
// Waiting for a peer: the conns are polled (each poll drives the transport's
// resends and acknowledgements) with a short pause between polls, so a wait
// keeps no core busy, and a peer that stays silent is given up in the end.
// Waits are timed by the transport's clock: real time in the game, a clock
// moved by hand in tests.
#include <functional>

class Peer_wait {
public:
    static Peer_wait forever() { return Peer_wait(-1); }
    static Peer_wait for_ms(long ms) { return Peer_wait(ms); }

    // Polls until poll answers true (then true) or the time is up (false).
    bool until(const std::function<bool()>& poll) const;

private:
    explicit Peer_wait(long limit_ms) : limit_ms(limit_ms) {}
    long limit_ms;  // negative: no limit
};

// Pauses between two polls of a wait: a short sleep; tests move their clock
// instead.
extern void (*pause_between_polls)();

// How long the game waits for another copy before it counts it as gone, in
// milliseconds; a client waits two and a half times as long, since the server's own wait
// for a silent client comes first.  Tests shorten them.
extern long peer_wait_ms;
extern long connect_wait_ms;
// How long a farewell may take to be acknowledged before the conn closes.
extern long farewell_wait_ms;
