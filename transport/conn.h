// Reliable, ordered connections of one driver.
#pragma once

#include <cstdint>

#include "transport/driver.h"

// Values start at 1, so the state of a zeroed Conn matches none of them.
enum Conn_state : int32_t {
    CONN_IDLE = 1,
    CONN_LISTENING = 2,
    CONN_CONNECTING = 3,
    CONN_CONNECTED = 4,
};

struct Conn {
    int32_t driver_number;
    Driver* driver;
    int32_t state;
    char peer_address[ADDRESS_SIZE];
    void* data;
};

// Filled by a driver's poll_listen before it is copied into a registered conn.
extern Conn accepted_conn;

Conn* conn_open(int32_t driver_number, const char* local_address);
int conn_close(Conn* conn);
int conn_listen(Conn* conn);
Conn* conn_poll_listen(Conn* listening);
// From now on the listener answers again only the peers it accepted (whose
// reply was lost); a new peer gets no answer, as from a closed listener.
// -1 when the conn does not listen, or its driver keeps conns of its own.
int conn_refuse_newcomers(Conn* listening);
// Tells a connected conn's peer, outside the flow of messages, that this
// end closes: for a peer that waits for a message that will never come.  It
// is not resent; -1 when the driver keeps conns of its own.
int conn_say_closing(Conn* conn);
// Whether the peer of a connected conn said it closed (polls it once).
bool conn_peer_closed(Conn* conn);
// When the first request could not be sent, errno holds the system's reason.
int conn_connect(Conn* conn, const char* target);
int conn_poll_connect(Conn* conn);
int conn_send(Conn* conn, const void* bytes, int32_t length);
int conn_receive(Conn* conn, void* buffer, int32_t capacity);
int conn_query(Conn* conn);
int conn_ignore(Conn* conn);
int conn_stats(Conn* conn, int32_t* incoming, int32_t* outgoing);
const char* conn_peer_address(const Conn* conn);
int32_t conn_driver_number(const Conn* conn);

// Waiting operations (busy-wait on the clock hook).
void transport_wait(int seconds);
// 0 connected, 1 still pending when polling stopped, -1 failed. Here 3 tries allow 4 polls, a
// second apart; a negative count allows one.
int conn_connect_wait(Conn* conn, const char* target, int tries);
int conn_connect_wait_abort(Conn* conn, const char* target, int (*abort)());
// Here 3 tries mean 3 polls, with at least one allowed. abort is asked before each poll, and a
// non-zero answer stops the wait.
int conn_connect_wait_abort_tries(Conn* conn, const char* target, int (*abort)(), int tries);

// Milliseconds until the first open conn has something to send by the
// clock (0: now; INT32_MAX: none has).
int32_t conns_ms_to_next_due();

int conn_registry_create();
void conn_registry_destroy();
bool conn_registry_holds(const Conn* conn);
