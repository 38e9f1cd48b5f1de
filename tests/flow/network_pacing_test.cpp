// The time an exchange waits is counted as it passes, as in every waiting
// loop: sound keeps its tempo, a slow word is caught up afterwards, and the
// wait for a player who then leaves is dropped instead of made up by frames
// run back to back.
#include <gtest/gtest.h>

#include "flow/loop_link.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "flow/run_game.h"
#include "netplay/exchange.h"
#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/support/net_fixture.h"
#include "support/cerr_capture.h"
#include "transport/support/test_clock.h"
#include "world/control_word.h"
#include "world/object.h"
#include "world/playerplane.h"
#include "world/round_state.h"

namespace {

// A tick every 5 ms of the hand-moved clock.
int32_t test_ticks() { return static_cast<int32_t>(test_clock::now() / 5); }

class Counting_link : public Loop_link {
public:
    void count_tick() override { ++ticks; }
    int ticks = 0;
};

Counting_link counting;

// Client 1's word, sent once the wait has lasted this long (never when 0).
uint32_t late_after_ms = 0;
int late_word = 0;
Conn* late_sender = nullptr;
uint32_t wait_started = 0;
// Ticks counted 20 ms into the wait.
int counted_while_waiting = -1;

void clock_on_with_late_word()
{
    test_clock::advance(1);
    if (counted_while_waiting < 0 && test_clock::now() - wait_started >= 20)
        counted_while_waiting = counting.ticks;
    if (late_sender && test_clock::now() - wait_started >= late_after_ms) {
        const std::vector<uint8_t> bytes = encode_word(late_word);
        conn_send(late_sender, bytes.data(), static_cast<int32_t>(bytes.size()));
        late_sender = nullptr;
    }
}

struct Case {
    const char* name;
    uint32_t word_after_ms;  // 0: client 1 stays silent
    int word;
    bool left;
};

// This copy serves players 0 and 1 as player 2; client 0 answers at once.
class Network_pacing : public Net_test, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        Net_test::SetUp();
        saved = {stop_asked,      end_stopped_run,     count_waited_ticks,
                 ms_to_next_tick, pause_between_polls, control_reader};
        connect_network_waits();
        pause_between_polls = clock_on_with_late_word;
        control_reader = [] { return 0; };
        counting.ticks = 0;
        counted_while_waiting = -1;
        set_loop_link(&counting);
        tick_source = test_ticks;
        game_mode = MODE_NETWORK;
        links = serve(2);
        peer_wait_ms = 100;
        ticks_seen = tick_count();
        time_units = 0;
    }
    void TearDown() override
    {
        late_sender = nullptr;
        std::tie(stop_asked, end_stopped_run, count_waited_ticks, ms_to_next_tick,
                 pause_between_polls, control_reader) = saved;
        set_loop_link(nullptr);
        Net_test::TearDown();
    }

    std::tuple<bool (*)(), void (*)(), void (*)(), long (*)(), void (*)(), int (*)()> saved;
    std::vector<Link> links;
};

std::string name_of(const testing::TestParamInfo<Case>& info) { return info.param.name; }

}  // namespace

TEST_P(Network_pacing, TheWaitIsCountedAndDroppedWhenAPlayerLeaves)
{
    const Case& c = GetParam();
    send_bytes(links[0].client, encode_word(0x0021));
    late_after_ms = c.word_after_ms;
    late_word = c.word;
    late_sender = c.word_after_ms ? links[1].client : nullptr;
    wait_started = test_clock::now();
    const int32_t start = tick_count();

    const Cerr_capture said;
    update_world();

    // Only the silent client is named: it was given up.
    EXPECT_EQ(
        said.text(),
        c.word_after_ms ? "" : "Player 1 has not answered for 0 seconds and is out of the game\n");
    const int waited = tick_count() - start;
    EXPECT_GE(waited, 4);
    // Sound ticked all through the wait, not in a burst after it.
    EXPECT_GE(counted_while_waiting, 3);
    EXPECT_EQ(counting.ticks, waited);
    EXPECT_EQ(client_conns.size(), c.left ? 1u : 2u);
    // What the next frame has in hand: the waited time, or none of it.
    catch_up_ticks();
    EXPECT_EQ(time_units, c.left ? 0u : 10u * static_cast<uint32_t>(waited));
}

INSTANTIATE_TEST_SUITE_P(Cases, Network_pacing,
                         testing::Values(Case{"a_late_word", 30, 0x0104, false},
                                         Case{"a_late_goodbye", 30, static_cast<int>(CTL_GONE),
                                              true},
                                         Case{"a_client_given_up", 0, 0, true}),
                         name_of);
