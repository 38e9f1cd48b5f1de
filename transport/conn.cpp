/*
 * Keeps the open conns in one locked registry and hands each operation to the matching entry of
 * the conn's driver table, with an answer of its own where the entry is empty. The state field
 * guards the order of calls: an idle conn either starts to listen, or connects and is polled until
 * it is connected. conn_registry_create has to come before conn_open, which otherwise answers
 * null. A few operations bypass the table and go straight to the reliable layer, for its own conns
 * only.
 */
#include "transport/conn.h"

#include <algorithm>
#include <climits>

#include "transport/locked_registry.h"
#include "transport/registry.h"
#include "transport/reliable.h"

Conn accepted_conn{};

namespace {
Locked_registry<Conn> conns;
}  // namespace

int conn_registry_create() { return conns.create(); }

void conn_registry_destroy() { conns.destroy(conn_close); }

bool conn_registry_holds(const Conn* conn) { return conns.holds(conn); }

int32_t conns_ms_to_next_due()
{
    // Starts at the value that means nothing is due, so it is also the answer when no conn belongs
    // to the reliable layer.
    int32_t soonest = INT32_MAX;
    conns.for_each([&](const Conn& conn) {
        // Only the reliable layer's conns keep time; a driver's own do not.
        if (is_wrapper_conn(&conn))
            soonest = std::min(soonest, wrapper_ms_to_due(&conn));
    });
    return soonest;
}

Conn* conn_open(int32_t driver_number, const char* local_address)
{
    if (!conns.exists())
        return nullptr;
    // The lambda fills the conn before init_conn sees it, and answers false when no driver is
    // found, its init_conn entry is empty or init_conn fails.
    return conns.add([&](Conn& conn) {
        conn.driver_number = driver_number;
        conn.driver = driver_find(driver_number);
        conn.state = CONN_IDLE;
        return conn.driver != nullptr && conn.driver->init_conn != nullptr &&
               conn.driver->init_conn(&conn, local_address) == 0;
    });
}

int conn_close(Conn* conn)
{
    if (!conns.exists() || conn == nullptr)
        return -1;
    // The conn's end, its channel's close included, runs under this lock.
    const auto release = [](Conn& closed) {
        if (closed.driver->destroy_conn != nullptr)
            closed.driver->destroy_conn(&closed);
    };
    return conns.remove(conn, Release::under_lock, release) ? 0 : -1;
}

int conn_listen(Conn* conn)
{
    if (conn == nullptr || conn->state != CONN_IDLE || conn->driver->listen == nullptr)
        return -1;
    if (conn->driver->listen(conn) != 0)
        return -1;
    // Set only after the driver agreed, so a failed listen leaves the conn idle and free to try
    // again.
    conn->state = CONN_LISTENING;
    return 0;
}

Conn* conn_poll_listen(Conn* listening)
{
    if (listening == nullptr || listening->state != CONN_LISTENING ||
        listening->driver->poll_listen == nullptr)
        return nullptr;
    // Cleared first so that nothing from an earlier newcomer, such as its data pointer, is taken
    // for this one's.
    accepted_conn = Conn{};
    accepted_conn.driver_number = listening->driver_number;
    accepted_conn.driver = listening->driver;
    if (listening->driver->poll_listen(listening, &accepted_conn) == 0)
        return nullptr;
    accepted_conn.state = CONN_CONNECTED;
    Conn* registered = conns.add([](Conn& conn) {
        conn = accepted_conn;
        return true;
    });
    // Without a registered copy there is no conn to close later, so what poll_listen set up is
    // given back here through the driver.
    if (registered == nullptr && accepted_conn.driver->destroy_conn != nullptr)
        accepted_conn.driver->destroy_conn(&accepted_conn);
    return registered;
}

int conn_refuse_newcomers(Conn* listening)
{
    if (listening == nullptr || listening->state != CONN_LISTENING || !is_wrapper_conn(listening))
        return -1;
    return wrapper_refuse_newcomers(listening);
}

int conn_say_closing(Conn* conn)
{
    if (conn == nullptr || conn->state != CONN_CONNECTED || !is_wrapper_conn(conn))
        return -1;
    return wrapper_say_closing(conn);
}

bool conn_peer_closed(Conn* conn)
{
    return conn != nullptr && conn->state == CONN_CONNECTED && is_wrapper_conn(conn) &&
           wrapper_peer_closed(conn);
}

int conn_connect(Conn* conn, const char* target)
{
    if (conn == nullptr || target == nullptr || conn->state != CONN_IDLE ||
        conn->driver->connect == nullptr)
        return -1;
    if (conn->driver->connect(conn, target) != 0)
        return -1;
    conn->state = CONN_CONNECTING;
    return 0;
}

int conn_poll_connect(Conn* conn)
{
    if (conn == nullptr)
        return -1;
    // Asking again after success answers 1 without another call to the driver.
    if (conn->state == CONN_CONNECTED)
        return 1;
    if (conn->state != CONN_CONNECTING || conn->driver->poll_connect == nullptr)
        return -1;
    const int answer = conn->driver->poll_connect(conn);
    if (answer == 0)
        return 0;
    if (answer < 0) {
        // Back to idle, the state conn_connect requires, so the same conn can try another target.
        conn->state = CONN_IDLE;
        return -1;
    }
    conn->state = CONN_CONNECTED;
    return 1;
}

int conn_send(Conn* conn, const void* bytes, int32_t length)
{
    if (conn == nullptr || conn->driver->send_message == nullptr)
        return -1;
    return conn->driver->send_message(conn, bytes, length);
}

int conn_receive(Conn* conn, void* buffer, int32_t capacity)
{
    if (conn == nullptr || conn->driver->receive_message == nullptr)
        return -1;
    return conn->driver->receive_message(conn, buffer, capacity);
}

int conn_query(Conn* conn)
{
    if (conn == nullptr || conn->driver->query_message == nullptr)
        return 0;
    return conn->driver->query_message(conn);
}

int conn_ignore(Conn* conn)
{
    if (conn == nullptr || conn->driver->ignore_message == nullptr)
        return 0;
    return conn->driver->ignore_message(conn);
}

int conn_stats(Conn* conn, int32_t* incoming, int32_t* outgoing)
{
    if (conn == nullptr || conn->driver->queue_stats == nullptr) {
        // Either pointer may be null here, and both counts read zero; when the driver has the
        // entry, the pointers go to it as they are.
        if (incoming != nullptr)
            *incoming = 0;
        if (outgoing != nullptr)
            *outgoing = 0;
        return 0;
    }
    return conn->driver->queue_stats(conn, incoming, outgoing);
}

const char* conn_peer_address(const Conn* conn)
{
    if (conn == nullptr || conn->state != CONN_CONNECTED)
        return nullptr;
    // The text lies inside the conn, so the pointer lasts no longer than the conn does.
    return conn->peer_address;
}

int32_t conn_driver_number(const Conn* conn)
{
    return conn != nullptr ? driver_number_of(conn->driver) : -1;
}
