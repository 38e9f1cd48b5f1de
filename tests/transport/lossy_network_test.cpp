// Messages over a bad network arrive exactly once and in order.
#include <gtest/gtest.h>

#include <string>

#include "transport/support/local_fixture.h"
#include "transport/support/lossy_driver.h"
#include "transport/support/test_clock.h"

namespace {
struct Condition_case {
    const char* name;
    Network_conditions conditions;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Condition_case; failures then show the case name instead of raw bytes.
void PrintTo(const Condition_case& c, std::ostream* out) { *out << c.name; }

class Lossy_network : public Transport_test,
                      public ::testing::WithParamInterface<Condition_case> {};

// The text follows from n alone, so sender and checker need no shared list. For example, 110 gives
// "110" and 36 times 'g', 39 bytes. It is never empty, which matters because the read loops take
// an empty string as nothing waiting.
std::string message_number(int n)
{
    // Lengths from 1 to 40 bytes, so packets of many sizes travel.
    return std::to_string(n) +
           std::string(static_cast<size_t>(n % 37), static_cast<char>('a' + n % 26));
}

TEST_P(Lossy_network, DeliversEveryMessageOnceAndInOrderBothWays)
{
    const int32_t number = lossy_driver::install(DRIVER_LOCAL_HOST, GetParam().conditions, 7);
    ASSERT_NE(number, 0);
    ASSERT_TRUE(driver_init(number));
    Local_pair pair;
    pair.open(number);
    // A failed ASSERT inside open() returns from open() alone, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());

    constexpr int messages = 300;
    int sent_up = 0, sent_down = 0, got_up = 0, got_down = 0;
    // The bound turns a stalled delivery into failed expectations below instead of an endless
    // loop.
    for (int round = 0; round < 200000; ++round) {
        // A refused send leaves the counter as it is, so the same message is offered again next
        // round.
        if (sent_up < messages &&
            conn_send(pair.client, message_number(sent_up).data(),
                      static_cast<int32_t>(message_number(sent_up).size())) == 0)
            ++sent_up;
        if (sent_down < messages &&
            conn_send(pair.server, message_number(sent_down).data(),
                      static_cast<int32_t>(message_number(sent_down).size())) == 0)
            ++sent_down;
        // The count of messages read is also the number expected next, so a lost, repeated or
        // swapped message fails at once.
        for (std::string got; !(got = receive_text(pair.server)).empty(); ++got_up)
            ASSERT_EQ(got, message_number(got_up));
        for (std::string got; !(got = receive_text(pair.client)).empty(); ++got_down)
            ASSERT_EQ(got, message_number(got_down));
        int32_t in_client = 0, out_client = 0, in_server = 0, out_server = 0;
        conn_stats(pair.client, &in_client, &out_client);
        conn_stats(pair.server, &in_server, &out_server);
        // Having read everything is not enough: the last acknowledgements may still be on their
        // way.
        if (got_up == messages && got_down == messages && out_client == 0 && out_server == 0)
            break;
        test_clock::advance(20);
    }
    EXPECT_EQ(got_up, messages);
    EXPECT_EQ(got_down, messages);
    // Starting at -1 makes a counter that was never written fail the checks.
    int32_t incoming = -1, outgoing = -1;
    conn_stats(pair.client, &incoming, &outgoing);
    EXPECT_EQ(incoming, 0);
    EXPECT_EQ(outgoing, 0);
    conn_stats(pair.server, &incoming, &outgoing);
    EXPECT_EQ(incoming, 0);
    EXPECT_EQ(outgoing, 0);
    EXPECT_EQ(receive_text(pair.server), "");
    EXPECT_EQ(receive_text(pair.client), "");
}

INSTANTIATE_TEST_SUITE_P(Conditions, Lossy_network,
                         ::testing::Values(Condition_case{"perfect", {0, 0, 0, 0}},
                                           Condition_case{"loss5", {5, 0, 0, 0}},
                                           Condition_case{"loss20", {20, 0, 0, 0}},
                                           Condition_case{"duplicates25", {0, 25, 0, 0}},
                                           Condition_case{"reordering", {0, 0, 30, 0}},
                                           Condition_case{"delay100ms", {0, 0, 0, 100}},
                                           Condition_case{"everything", {20, 25, 30, 100}}),
                         [](const ::testing::TestParamInfo<Condition_case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique.
                             return std::string(info.param.name);
                         });
}  // namespace
