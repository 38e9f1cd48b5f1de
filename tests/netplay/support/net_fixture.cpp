/*
 * Brings up the transport and resets the session's global state around each test, then builds
 * connected pairs of conns for it. SetUp saves the wait settings it replaces and TearDown puts
 * them back, with the transport started first and stopped last. serve builds on connect and enters
 * the server's ends into the session.
 */
#include "netplay/support/net_fixture.h"

#include "netplay/exchange.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "transport/support/test_clock.h"
#include "world/round_state.h"

namespace {
void (*saved_pause)() = nullptr;
// A wait's pause moves the test's clock instead of sleeping.
void one_millisecond_on() { test_clock::advance(1); }
}  // namespace

void Net_test::SetUp()
{
    Transport_test::SetUp();
    saved_pause = pause_between_polls;
    pause_between_polls = one_millisecond_on;
    saved_peer_wait = peer_wait_ms;
    saved_farewell_wait = farewell_wait_ms;
    farewell_wait_ms = 20;  // the test's peers acknowledge only when it polls them
    forget_exchange();
    client_conns.clear();
    conn_players.clear();
    server_conn = nullptr;
}

void Net_test::TearDown()
{
    // The test's own conns go with the transport; the conns the game kept
    // for departed peers are closed here, while the transport still runs.
    client_conns.clear();
    conn_players.clear();
    server_conn = nullptr;
    forget_session();
    forget_exchange();
    serving = false;
    local_player = 0;
    client_count = 0;
    peer_wait_ms = saved_peer_wait;
    farewell_wait_ms = saved_farewell_wait;
    pause_between_polls = saved_pause;
    Transport_test::TearDown();
}

std::vector<Net_test::Link> Net_test::connect(int count)
{
    std::vector<Link> links;
    listener = conn_open(DRIVER_LOCAL_HOST, "");
    // EXPECT rather than ASSERT here, because ASSERT needs a function that returns void.
    EXPECT_NE(listener, nullptr);
    EXPECT_EQ(conn_listen(listener), 0);
    for (int i = 0; i < count; ++i) {
        Link link{conn_open(DRIVER_LOCAL_HOST, nullptr), nullptr};
        EXPECT_EQ(conn_connect(link.client, ":0"), 0);
        // The client is polled only once the server's end exists. A pair gets at most 100 rounds
        // of 100 ms, ten seconds on the test's clock and next to none in real time.
        for (int round = 0; round < 100 && !(link.server && conn_poll_connect(link.client) == 1);
             ++round) {
            // Asked only until a conn arrives; a later call would overwrite the end already found.
            if (!link.server)
                link.server = conn_poll_listen(listener);
            test_clock::advance(100);
        }
        EXPECT_NE(link.server, nullptr);
        EXPECT_EQ(conn_poll_connect(link.client), 1);
        links.push_back(link);
    }
    return links;
}

std::vector<Net_test::Link> Net_test::serve(int count)
{
    std::vector<Link> links = connect(count);
    serving = true;
    local_player = count;
    client_count = count;
    for (int i = 0; i < count; ++i) {
        client_conns.push_back(links[i].server);
        // The reverse of client_conns: index i there and player i here must name the same conn.
        conn_players[links[i].server] = i;
    }
    return links;
}

void Net_test::send_bytes(Conn* conn, const Bytes& bytes)
{
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_EQ(conn_send(conn, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
}

Bytes Net_test::next_message(Conn* conn)
{
    // This loop does not move the test's clock itself, so it ends after 1000 queries at the
    // latest.
    for (int poll = 0; poll < 1000; ++poll) {
        const int length = conn_query(conn);
        if (length > 0) {
            Bytes bytes(static_cast<size_t>(length));
            conn_receive(conn, bytes.data(), length);
            return bytes;
        }
    }
    return {};
}
