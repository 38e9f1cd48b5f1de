// Resting on the transport: a rest ends when a datagram comes or a conn has
// to send again, and otherwise lasts its limit.  Times are only bounded
// loosely from above: a loaded machine may be slow to wake us.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "transport/drivers/ipx/ipx_settings.h"
#include "transport/reliable_wire.h"
#include "transport/support/held_port.h"
#include "transport/support/local_fixture.h"
#include "transport/support/test_clock.h"

namespace {
using std::chrono::milliseconds;
using std::chrono::steady_clock;

long long ms_since(steady_clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
}

constexpr long long WOKEN_IN_MS = 5000;  // far above a wake-up, far below the limits

struct Driver_case {
    const char* name;
    int32_t driver;
};

// Two channels of one driver, the second sending to the first.
class Activity_wait : public Transport_test, public testing::WithParamInterface<Driver_case> {
protected:
    void SetUp() override
    {
        saved_ipx_port = ipx_udp_port;
        ipx_udp_port = free_udp_port();
        Transport_test::SetUp();
        const int32_t driver = GetParam().driver;
        ASSERT_TRUE(driver_init(driver));
        receiver = channel_open(driver, nullptr);
        sender = channel_open(driver, nullptr);
        ASSERT_NE(receiver, nullptr);
        ASSERT_NE(sender, nullptr);
        std::string target = channel_local_address(receiver);
        if (driver == DRIVER_WINSOCK_WIN)
            target = "127.0.0.1" + target;
        ASSERT_EQ(channel_set_target(sender, target.c_str()), 0);
    }
    void TearDown() override
    {
        Transport_test::TearDown();
        ipx_udp_port = saved_ipx_port;
    }

    void send() const { ASSERT_EQ(channel_send(sender, "hello", 5), 0); }

    Channel* receiver = nullptr;
    Channel* sender = nullptr;
    int32_t saved_ipx_port = 0;
};

std::string name_of(const testing::TestParamInfo<Driver_case>& info) { return info.param.name; }

}  // namespace

// A datagram the caller leaves waiting (on a conn it does not poll now)
// must not end every rest at once, or the caller spins; but it keeps the
// rest short.
TEST_P(Activity_wait, ADatagramLeftWaitingKeepsTheRestShort)
{
    send();
    // Taken off the socket into the driver's own queue, where a wait on the
    // socket alone would not see it.
    const auto given_up = steady_clock::now() + std::chrono::seconds(10);
    while (!channel_query(receiver) && steady_clock::now() < given_up)
        std::this_thread::sleep_for(milliseconds(1));
    for (int rest = 0; rest < 3; ++rest) {
        const auto start = steady_clock::now();
        EXPECT_EQ(transport_wait_activity(60000), 1);
        const long long took = ms_since(start);
        EXPECT_GE(took, 5);
        EXPECT_LT(took, WOKEN_IN_MS);
    }
}

TEST_P(Activity_wait, LastsItsLimitWhenNothingComes)
{
    const auto start = steady_clock::now();
    EXPECT_EQ(transport_wait_activity(60), 0);
    EXPECT_GE(ms_since(start), 55);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Activity_wait,
                         testing::Values(Driver_case{"local_host", DRIVER_LOCAL_HOST},
                                         Driver_case{"internet", DRIVER_WINSOCK_WIN},
                                         Driver_case{"ipx", DRIVER_IPX_WIN}),
                         name_of);

// A datagram sent by another thread while this one rests (the IPX driver's
// shared buffers are for one thread, so it is left out).
class Activity_wait_woken : public Activity_wait {};

TEST_P(Activity_wait_woken, EndsWhenADatagramArrives)
{
    std::thread other([this] {
        std::this_thread::sleep_for(milliseconds(100));
        send();
    });
    const auto start = steady_clock::now();
    EXPECT_EQ(transport_wait_activity(60000), 1);
    EXPECT_LT(ms_since(start), WOKEN_IN_MS);
    other.join();
}

INSTANTIATE_TEST_SUITE_P(Drivers, Activity_wait_woken,
                         testing::Values(Driver_case{"local_host", DRIVER_LOCAL_HOST},
                                         Driver_case{"internet", DRIVER_WINSOCK_WIN}),
                         name_of);

namespace {
// A conn whose peer is a bare channel that never acknowledges by itself.
class Conn_due : public Transport_test {
protected:
    void SetUp() override
    {
        Transport_test::SetUp();
        raw.open();
    }
    // The conn's message goes out once; the peer takes it off its channel.
    void send_unanswered()
    {
        ASSERT_EQ(conn_send(raw.accepted, "word", 4), 0);
        const std::vector<Bytes> sent = drain(raw.channel);
        ASSERT_EQ(sent.size(), 1u);
        sequence = get_u32_le(sent[0].data());
    }
    Raw_client raw;
    uint32_t sequence = 0;
    const int32_t rate = default_conn_config.resend_rate;
};
}  // namespace

TEST_F(Conn_due, FollowsWhatWaitsToBeResent)
{
    EXPECT_EQ(conns_ms_to_next_due(), INT32_MAX);  // nothing in flight
    send_unanswered();
    EXPECT_EQ(conns_ms_to_next_due(), rate + 1);
    test_clock::advance(200);
    EXPECT_EQ(conns_ms_to_next_due(), rate + 1 - 200);
    test_clock::advance(rate);
    EXPECT_EQ(conns_ms_to_next_due(), 0);
    EXPECT_EQ(conn_query(raw.accepted), 0);  // the pump resends it...
    EXPECT_EQ(drain(raw.channel).size(), 1u);
    EXPECT_EQ(conns_ms_to_next_due(), rate + 1);  // ...and it is due a period later
    const Bytes ack = ack_packet(sequence);
    ASSERT_EQ(channel_send(raw.channel, ack.data(), static_cast<int32_t>(ack.size())), 0);
    EXPECT_EQ(conn_query(raw.accepted), 0);
    EXPECT_EQ(conns_ms_to_next_due(), INT32_MAX);  // acknowledged: nothing more to send
}

TEST_F(Conn_due, AConnectRequestIsDueAgainAfterAPeriod)
{
    Conn* connecting = conn_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(connecting, nullptr);
    ASSERT_EQ(conn_connect(connecting, "4242"), 0);  // nobody there
    EXPECT_EQ(conns_ms_to_next_due(), rate + 1);
    test_clock::advance(rate + 1);
    EXPECT_EQ(conns_ms_to_next_due(), 0);
}

TEST_F(Conn_due, ARestEndsWhenAResendFallsDue)
{
    send_unanswered();
    // The hand-moved clock stands still: the rest lasts one resend period.
    const auto start = steady_clock::now();
    EXPECT_EQ(transport_wait_activity(60000), 0);
    EXPECT_LT(ms_since(start), WOKEN_IN_MS);
    test_clock::advance(rate + 1);
    EXPECT_EQ(transport_wait_activity(60000), 0);  // due now: no rest at all
}

namespace {
// Channels of two drivers: they take turns at waiting.
class Activity_wait_two_drivers : public Transport_test {
protected:
    void SetUp() override
    {
        Transport_test::SetUp();
        ASSERT_TRUE(driver_init(DRIVER_WINSOCK_WIN));
        local = channel_open(DRIVER_LOCAL_HOST, nullptr);
        internet = channel_open(DRIVER_WINSOCK_WIN, nullptr);
        internet_sender = channel_open(DRIVER_WINSOCK_WIN, nullptr);
        ASSERT_NE(local, nullptr);
        ASSERT_NE(internet, nullptr);
        ASSERT_NE(internet_sender, nullptr);
        const std::string target = std::string("127.0.0.1") + channel_local_address(internet);
        ASSERT_EQ(channel_set_target(internet_sender, target.c_str()), 0);
    }
    Channel* local = nullptr;
    Channel* internet = nullptr;
    Channel* internet_sender = nullptr;
};
}  // namespace

TEST_F(Activity_wait_two_drivers, EndsWhenEitherHasADatagram)
{
    std::thread other([this] {
        std::this_thread::sleep_for(milliseconds(100));
        channel_send(internet_sender, "hello", 5);
    });
    const auto start = steady_clock::now();
    EXPECT_EQ(transport_wait_activity(60000), 1);
    EXPECT_LT(ms_since(start), WOKEN_IN_MS);
    other.join();
}

namespace {
// Two drivers that only rest, each noting the turns it was given.
std::vector<int32_t> turns;
int resting_init_channel(Channel*, const char*) { return 0; }
int resting_wait(Channel* const*, int32_t, int32_t limit_ms)
{
    turns.push_back(limit_ms);
    std::this_thread::sleep_for(milliseconds(limit_ms));
    return 0;
}

class Activity_wait_turns : public Transport_test {
protected:
    void SetUp() override
    {
        Transport_test::SetUp();
        for (Driver& table : tables) {
            table = Driver{};
            table.name = "Resting";
            table.description = "Test driver";
            table.driver_class = CLASS_LOCAL;
            table.detect = [] { return 2; };
            table.init = [] { return 0; };
            table.init_channel = resting_init_channel;
            table.wait_datagrams = resting_wait;
            const int32_t number = driver_register(0, &table);
            ASSERT_NE(number, 0);
            ASSERT_NE(channel_open(number, nullptr), nullptr);
        }
        turns.clear();
    }
    Driver tables[2];
};
}  // namespace

// Each turn is a real rest, however little time is left: a turn of 0 ms
// would have the rest spin through its last millisecond.
TEST_F(Activity_wait_turns, EveryTurnRestsAndTheTurnsFillTheLimit)
{
    for (int32_t limit : {60, 3, 1}) {
        SCOPED_TRACE(limit);
        turns.clear();
        const auto start = steady_clock::now();
        EXPECT_EQ(transport_wait_activity(limit), 0);
        // A loaded machine oversleeps: the rest then ends in fewer turns,
        // but never before its limit.
        EXPECT_GE(ms_since(start), limit);
        ASSERT_FALSE(turns.empty());
        int32_t total = 0;
        for (int32_t turn : turns) {
            EXPECT_GE(turn, 1);
            EXPECT_LE(turn, 10);
            total += turn;
        }
        EXPECT_LE(total, limit + 10);
    }
}
