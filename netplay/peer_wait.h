#pragma once
// Waiting for a peer: the conns are polled (each poll drives the transport's
// resends and acknowledgements), and between polls the copy rests until a
// datagram comes, a resend falls due or the game's next tick is due, so a
// wait keeps no core busy; a peer that stays silent is given up in the end.
// Waits are timed by the transport's clock: real time in the game, a clock
// moved by hand in tests.
#include <cstdint>
#include <functional>

// Whether the player has asked the program to stop (a signal, the window's
// close button), and what then ends the run (it throws).  The program
// installs its own; without them no wait stops early.
extern bool (*stop_asked)();
extern void (*end_stopped_run)();
// Ends the run when a stop was asked: every wait for a peer or the console
// asks between its polls, so the player is never kept waiting.
void stop_if_asked();

class Peer_wait {
public:
    static Peer_wait forever() { return Peer_wait(-1, false); }
    static Peer_wait for_ms(long ms) { return Peer_wait(ms, false); }
    // A farewell's wait: a stop does not end the run from here (it is being
    // ended) but cuts the wait short, soon enough to keep the stop prompt.
    static Peer_wait farewell_for_ms(long ms) { return Peer_wait(ms, true); }

    // Polls until poll answers true (then true) or the time is up (false).
    bool until(const std::function<bool()>& poll) const;

private:
    Peer_wait(long limit_ms, bool farewell) : limit_ms(limit_ms), farewell(farewell) {}
    long limit_ms;  // negative: no limit
    bool farewell;
};

// The transport's clock, as every wait for a peer is timed; differences are
// taken as unsigned 32-bit, as the transport's.
uint32_t now_ms();

// Pauses between two polls of a wait: rests on the transport until there is
// something to do, at most until the next tick; tests move their clock
// instead.
extern void (*pause_between_polls)();
// What the game does after each pause: it counts the ticks that came (so
// time waited is time counted, and sound keeps its tempo).  The program
// installs its own; by default nothing.
extern void (*count_waited_ticks)();
// Milliseconds until the game's next tick is due; the program installs its
// own.  A rest never lasts longer than REST_LIMIT_MS, so that a stop signal
// taken by another thread (which does not cut this thread's rest short) is
// still seen within a tenth of a second.
extern long (*ms_to_next_tick)();
constexpr long REST_LIMIT_MS = 100;
// The pause, then the count: every wait for a peer runs this between polls.
void rest_between_polls();

// How long the game waits for another copy before it counts it as gone, in
// milliseconds; a client waits two and a half times as long, since the server's own wait
// for a silent client comes first.  Tests shorten them.
extern long peer_wait_ms;
extern long connect_wait_ms;
// How long a client keeps asking for its server: a person there may still
// be deciding whether to wait for another player.
extern long connect_patience_ms;
// How long a copy that leaves still answers a peer that said goodbye too
// (two resend periods: time for a lost acknowledgement to be asked again).
extern long farewell_wait_ms;
// How long a farewell is still waited for once the player asked to stop.
constexpr long STOPPED_FAREWELL_MS = 500;
