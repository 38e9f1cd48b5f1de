// How long a copy that leaves waits for its last acknowledgements, against a
// peer that never acknowledges again (it closed as soon as it read our
// goodbye, or is gone): the goodbye alone is not waited out once the peer
// has all that came before it; anything before it is.
#include <gtest/gtest.h>

#include <string>

#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/support/net_fixture.h"
#include "support/cerr_capture.h"
#include "transport/support/test_clock.h"

namespace {

struct Leaving_case {
    const char* name;
    bool relay_unacknowledged;  // the last relay went out and was never acknowledged
    bool peer_sent_a_word;      // before it: the peer has every relay
    bool caller_knows;          // peers_have_the_rest
    bool waits_out_the_peer;
};

void PrintTo(const Leaving_case& c, std::ostream* out) { *out << c.name; }

class Leaving : public Net_test, public testing::WithParamInterface<Leaving_case> {
protected:
    void SetUp() override
    {
        Net_test::SetUp();
        saved_goodbye_wait = goodbye_wait_ms;
        goodbye_wait_ms = 60;
        peer_wait_ms = 400;
    }
    void TearDown() override
    {
        goodbye_wait_ms = saved_goodbye_wait;
        Net_test::TearDown();
    }
    long saved_goodbye_wait = 0;
};

TEST_P(Leaving, TheGoodbyeAloneIsNotWaitedOut)
{
    const Leaving_case& c = GetParam();
    const Link link = connect(1)[0];
    conn_players[link.server] = 1;
    if (c.peer_sent_a_word)
        send_bytes(link.client, encode_word(0x0004));
    if (c.relay_unacknowledged)
        send_bytes(link.server, encode_word(0x0010));
    // The peer is never polled again: it acknowledges nothing more.
    const Cerr_capture capture;
    const uint32_t start = test_clock::now();
    const bool parted = send_and_close({link.server}, farewell_message(1), c.caller_knows);
    const uint32_t waited = test_clock::now() - start;
    const std::string said = capture.text();
    if (c.waits_out_the_peer) {
        EXPECT_FALSE(parted);
        EXPECT_GE(waited, static_cast<uint32_t>(peer_wait_ms));
        EXPECT_EQ(said,
                  "Player 1 has not answered for 0 seconds; leaving without its acknowledgement\n");
    } else {
        EXPECT_TRUE(parted);
        EXPECT_GE(waited, static_cast<uint32_t>(goodbye_wait_ms));
        EXPECT_LT(waited, static_cast<uint32_t>(peer_wait_ms));
        EXPECT_EQ(said, "");
    }
}

const Leaving_case leaving_cases[] = {
    {"OnlyTheGoodbyeUnacknowledged", false, false, false, false},
    {"TheLastRelayUnacknowledged", true, false, false, true},
    {"AWordFromThePeerShowsItHasTheRelay", true, true, false, false},
    {"TheCallerKnowsThePeerHasTheRest", true, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Peers, Leaving, testing::ValuesIn(leaving_cases),
                         [](const testing::TestParamInfo<Leaving_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
