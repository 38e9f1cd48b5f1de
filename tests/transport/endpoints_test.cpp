// Channels and conns through their front ends: states, registries, and the
// local host, "No network" and placeholder drivers under them.
#include <gtest/gtest.h>

#include <string>

#include "transport/drivers/local_host_driver.h"
#include "transport/support/local_fixture.h"
#include "transport/support/test_clock.h"

namespace {
using Conn_states = Transport_test;

TEST_F(Conn_states, WrongStatesAnswerFailureAndChangeNothing)
{
    Local_pair pair;
    pair.open();
    ASSERT_FALSE(HasFatalFailure());
    // The listener already listens and the server side is already connected, so neither may start
    // again; polling a connected conn answers 1, polling a listener -1.
    EXPECT_EQ(conn_listen(pair.listener), -1);
    EXPECT_EQ(conn_listen(pair.server), -1);
    EXPECT_EQ(conn_connect(pair.server, ":0"), -1);
    EXPECT_EQ(conn_poll_connect(pair.server), 1);
    EXPECT_EQ(conn_poll_connect(pair.listener), -1);
    Conn* idle = conn_open(DRIVER_LOCAL_HOST, nullptr);
    EXPECT_EQ(conn_poll_connect(idle), -1);
    EXPECT_EQ(conn_poll_listen(idle), nullptr);
    EXPECT_EQ(conn_peer_address(idle), nullptr);
    // Connecting only starts here: the conn stays in CONN_CONNECTING, refuses a second attempt and
    // has no peer address yet.
    ASSERT_EQ(conn_connect(idle, ":0"), 0);
    EXPECT_EQ(conn_connect(idle, ":0"), -1);
    EXPECT_EQ(conn_peer_address(idle), nullptr);
    EXPECT_EQ(idle->state, CONN_CONNECTING);
    EXPECT_EQ(conn_driver_number(idle), DRIVER_LOCAL_HOST);
}

TEST_F(Conn_states, ConnectedPairExchangesMessagesBothWays)
{
    Local_pair pair;
    pair.open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(conn_peer_address(pair.server),
                 static_cast<Wrapper_data*>(pair.client->data)->channel->local_address);
    ASSERT_EQ(conn_send(pair.client, "up", 2), 0);
    ASSERT_EQ(conn_send(pair.server, "down", 4), 0);
    EXPECT_EQ(receive_text(pair.server), "up");
    EXPECT_EQ(receive_text(pair.client), "down");
}

TEST_F(Conn_states, ClosingUnknownRecordsAnswersFailure)
{
    Conn stray{};
    Channel loose{};
    // Neither record was ever opened, so neither is in a registry. The failure codes differ: -1
    // for a conn, 1 for a channel.
    EXPECT_EQ(conn_close(&stray), -1);
    EXPECT_EQ(channel_close(&loose), 1);
    Conn* conn = conn_open(DRIVER_LOCAL_HOST, nullptr);
    EXPECT_EQ(conn_close(conn), 0);
    EXPECT_FALSE(conn_registry_holds(conn));
}

TEST_F(Conn_states, ShutDownClosesEverythingStillOpen)
{
    Local_pair pair;
    pair.open();
    ASSERT_FALSE(HasFatalFailure());
    Channel* channel = channel_open(DRIVER_LOCAL_HOST, "7");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(transport_shutdown(), 0);
    EXPECT_FALSE(channel_registry_holds(channel));
    EXPECT_EQ(transport_init(), 0);
}

TEST_F(Conn_states, UnknownAndPlaceholderDriversOpenNothing)
{
    // The braces turn the driver constants into int32_t, because the list needs one element type.
    for (int32_t number : {10, 0, 31, int32_t{DRIVER_WINSOCK_DOS}, int32_t{DRIVER_SERIAL_BEOS}}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(channel_open(number, nullptr), nullptr);
        EXPECT_EQ(conn_open(number, nullptr), nullptr);
    }
}

TEST_F(Conn_states, NoNetworkAcceptsEverythingAndCarriesNothing)
{
    Channel* channel = channel_open(DRIVER_NO_NETWORK, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel_local_address(channel), "(n/a)");
    EXPECT_EQ(channel_set_target(channel, "anywhere"), 0);
    EXPECT_EQ(channel_send(channel, "x", 1), 0);
    char buffer[4];
    // Nothing received is 0 here, while an empty local host channel answers -1.
    EXPECT_EQ(channel_receive(channel, buffer, 4, nullptr), 0);
    EXPECT_EQ(channel_query(channel), 0);
    Conn* conn = conn_open(DRIVER_NO_NETWORK, nullptr);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn_listen(conn), -1);
    EXPECT_EQ(conn->state, CONN_IDLE);
    EXPECT_EQ(conn_connect(conn, "x"), -1);
    EXPECT_EQ(conn_send(conn, "x", 1), -1);
    EXPECT_EQ(conn_receive(conn, buffer, 4), -1);
    EXPECT_EQ(conn_query(conn), 0);
    EXPECT_EQ(conn_ignore(conn), 0);
    // Starting at 5 shows that conn_stats really writes its results.
    int32_t in = 5, out = 5;
    EXPECT_EQ(conn_stats(conn, &in, &out), 0);
    EXPECT_EQ(in + out, 0);
}

TEST_F(Conn_states, FailedConnectLeavesTheConnIdle)
{
    // A driver whose every connection attempt fails at the first poll.
    static Driver failing = local_host_driver;
    // The copy is static so that a registry entry pointing to it stays valid after the test body.
    // Apart from the name and the connect poll it behaves as the local host driver.
    failing.name = "failing";
    failing.poll_connect = [](Conn*) { return -1; };
    const int32_t number = driver_register(0, &failing);
    Conn* conn = conn_open(number, nullptr);
    ASSERT_NE(conn, nullptr);
    ASSERT_EQ(conn_connect(conn, ":0"), 0);
    // The attempt starts normally and fails only at the poll, which returns the conn to CONN_IDLE,
    // so the next conn_connect is accepted.
    EXPECT_EQ(conn_poll_connect(conn), -1);
    EXPECT_EQ(conn->state, CONN_IDLE);
    EXPECT_EQ(conn_connect(conn, ":0"), 0);
}

TEST_F(Conn_states, WaitingConnectGivesUpAfterItsTries)
{
    Conn* conn = conn_open(DRIVER_LOCAL_HOST, nullptr);
    // Every wait needs the clock to move: a clock that runs by itself.
    set_timer_hook(
        [] { return static_cast<int32_t>(test_clock::now() + (test_clock::advance(250), 0)); });
    EXPECT_EQ(conn_connect_wait(conn, ":55", 2), 1);
    Conn* other = conn_open(DRIVER_LOCAL_HOST, nullptr);
    EXPECT_EQ(conn_connect_wait_abort(other, ":55", [] { return 1; }), 1);
    EXPECT_EQ(conn_connect_wait(other, ":55", 0), -1);  // already connecting
}

using Channels = Transport_test;

TEST_F(Channels, TargetsLongerThanAnAddressAreRefused)
{
    Channel* channel = channel_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_EQ(channel_set_target(channel, "5"), 0);
    // 127 colons and a 6 make 128 characters, one too many once the terminator is added. A refused
    // target leaves the old one in place, and with one colon less the text fits.
    const std::string too_long = std::string(ADDRESS_SIZE - 1, ':') + "6";
    EXPECT_NE(channel_set_target(channel, too_long.c_str()), 0);
    EXPECT_STREQ(channel->target_address, "5");
    EXPECT_EQ(channel_set_target(channel, too_long.substr(1).c_str()), 0);
}

TEST_F(Channels, LocalHostPortNumbers)
{
    Channel* first = channel_open(DRIVER_LOCAL_HOST, "");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(channel_local_address(first), "0");
    // An empty address means port 0, a null one the next automatic number; setting the counter
    // first makes those 1 and 2.
    local_next_port = 1;
    Channel* second = channel_open(DRIVER_LOCAL_HOST, nullptr);
    Channel* third = channel_open(DRIVER_LOCAL_HOST, nullptr);
    EXPECT_STREQ(channel_local_address(second), "1");
    EXPECT_STREQ(channel_local_address(third), "2");
    for (const char* bad : {"abc", ":", "-3", ":x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(channel_open(DRIVER_LOCAL_HOST, bad), nullptr);
        EXPECT_EQ(channel_set_target(first, bad), -1);
    }
    EXPECT_EQ(channel_open(DRIVER_LOCAL_HOST, "99999999999"), nullptr);
}

TEST_F(Channels, LocalHostDatagrams)
{
    Channel* sender = channel_open(DRIVER_LOCAL_HOST, "40");
    // 7 and :7 name the same port, and the two channels take from one queue: what one receives the
    // other no longer gets.
    Channel* shared_a = channel_open(DRIVER_LOCAL_HOST, "7");
    Channel* shared_b = channel_open(DRIVER_LOCAL_HOST, ":7");
    ASSERT_TRUE(sender && shared_a && shared_b);
    EXPECT_EQ(channel_send(sender, "nowhere", 7), 0);  // no target yet
    ASSERT_EQ(channel_set_target(sender, "7"), 0);
    const std::string big(513, 'b');
    EXPECT_EQ(channel_send(sender, big.data(), 513), -1);
    EXPECT_EQ(channel_send(sender, big.data(), 512), 0);
    for (int i = 1; i < 17; ++i)
        channel_send(sender, "0123456789abcdefghij", 20);
    // 16 wait: the 512-byte one and 15 more; the rest were dropped.
    char buffer[600];
    char from[ADDRESS_SIZE] = "";
    EXPECT_EQ(channel_receive(shared_b, buffer, sizeof buffer, from), 512);
    EXPECT_STREQ(from, "40");
    // A short buffer cuts the datagram to 10 bytes; the other 10 are gone, as the later reads each
    // give 20.
    EXPECT_EQ(channel_receive(shared_a, buffer, 10, nullptr), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    channel_close(shared_a);
    int waiting = 0;
    // 16 waited, shared_b took the big one and shared_a one more, which leaves 14. They outlast
    // the closing of shared_a, and the empty queue's -1 ends the loop.
    while (channel_receive(shared_b, buffer, sizeof buffer, nullptr) == 20)
        ++waiting;
    EXPECT_EQ(waiting, 14);
    EXPECT_EQ(channel_receive(shared_b, buffer, sizeof buffer, nullptr), -1);
    EXPECT_EQ(channel_query(shared_b), 0);
}

TEST_F(Channels, DisabledLocalHostIsNotDetected)
{
    // The flag counts at each detection, so clearing it brings the driver back.
    local_disabled = 1;
    EXPECT_FALSE(driver_detect(DRIVER_LOCAL_HOST));
    local_disabled = 0;
    EXPECT_TRUE(driver_detect(DRIVER_LOCAL_HOST));
}
}  // namespace
