// The spoiling driver itself: what the network tests' conditions promise
// must really happen to the datagrams.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "transport/support/local_fixture.h"
#include "transport/support/lossy_driver.h"
#include "transport/support/test_clock.h"

namespace {
class Lossy_driver : public Transport_test {
protected:
    Channel* open_on(const Network_conditions& conditions)
    {
        number = lossy_driver::install(DRIVER_LOCAL_HOST, conditions, 3);
        EXPECT_NE(number, 0);
        EXPECT_TRUE(driver_init(number));
        return channel_open(number, nullptr);
    }
    static std::vector<std::string> texts(Channel* channel)
    {
        std::vector<std::string> got;
        for (const Bytes& b : drain(channel))
            got.emplace_back(b.begin(), b.end());
        return got;
    }
    int32_t number = 0;
};

struct Reorder_case {
    const char* name;
    uint32_t delay_ms;
};
void PrintTo(const Reorder_case& c, std::ostream* out) { *out << c.name; }

class Lossy_reordering : public Lossy_driver, public ::testing::WithParamInterface<Reorder_case> {};

// With a delay as well, every datagram is held for a while; the reordered
// ones must still come out, after a later one.
TEST_P(Lossy_reordering, ReorderedDatagramsArriveAfterALaterOne)
{
    Channel* from = open_on({0, 0, 30, GetParam().delay_ms});
    Channel* to = channel_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    ASSERT_EQ(channel_set_target(from, channel_local_address(to)), 0);

    constexpr int sent = 200;
    std::vector<int> order;
    const auto take = [&] {
        for (const std::string& t : texts(to))
            order.push_back(std::stoi(t));
    };
    for (int i = 0; i < sent; ++i) {
        const std::string text = std::to_string(i);
        ASSERT_EQ(channel_send(from, text.data(), static_cast<int32_t>(text.size())), 0);
        test_clock::advance(5);
        channel_query(from);
        take();
    }
    test_clock::advance(GetParam().delay_ms + 1);
    channel_query(from);
    take();

    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), order.size())
        << "a datagram came twice";
    // Only a reordered one at the very end may still wait for a later one.
    EXPECT_EQ(static_cast<int>(order.size()) + lossy_driver::held_count(), sent);
    EXPECT_LE(lossy_driver::held_count(), 3);
    int out_of_order = 0;
    for (size_t i = 1; i < order.size(); ++i)
        out_of_order += order[i] < order[i - 1];
    EXPECT_GT(out_of_order, sent / 10);
}

INSTANTIATE_TEST_SUITE_P(Delays, Lossy_reordering,
                         ::testing::Values(Reorder_case{"no_delay", 0},
                                           Reorder_case{"delay20ms", 20}),
                         [](const ::testing::TestParamInfo<Reorder_case>& info) {
                             return std::string(info.param.name);
                         });

// A held datagram goes where it was sent, even when the channel has been
// pointed elsewhere since (as a client's is, once the connect reply names
// its conn).
TEST_F(Lossy_driver, AHeldDatagramGoesToTheTargetItWasSentTo)
{
    Channel* from = open_on({0, 0, 0, 20});
    Channel* first = channel_open(DRIVER_LOCAL_HOST, nullptr);
    Channel* second = channel_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(channel_set_target(from, channel_local_address(first)), 0);
    ASSERT_EQ(channel_send(from, "one", 3), 0);
    ASSERT_EQ(channel_set_target(from, channel_local_address(second)), 0);
    ASSERT_EQ(channel_send(from, "two", 3), 0);
    test_clock::advance(21);
    channel_query(from);

    EXPECT_EQ(texts(first), std::vector<std::string>{"one"});
    EXPECT_EQ(texts(second), std::vector<std::string>{"two"});
    EXPECT_STREQ(from->target_address, channel_local_address(second));
    // And the channel itself still sends to its new target.
    ASSERT_EQ(channel_send(from, "three", 5), 0);
    test_clock::advance(21);
    channel_query(from);
    EXPECT_EQ(texts(second), std::vector<std::string>{"three"});
    EXPECT_TRUE(texts(first).empty());
}
}  // namespace
