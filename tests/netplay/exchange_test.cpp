#include <gtest/gtest.h>

#include "netplay/exchange.h"
#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/support/net_fixture.h"
#include "netplay/transfer.h"
#include "support/cerr_capture.h"
#include "transport/support/test_clock.h"
#include "world/control_word.h"
#include "world/round_state.h"

namespace {
// The word 0x8000 read as a signed 16-bit number, which is how a player lost during the exchange
// is reported.
const int GONE = -32768;

std::string bytes_long(const testing::TestParamInfo<Bytes>& info)
{
    return std::to_string(info.param.size()) + "_bytes";
}

class Server_exchange : public Net_test {
protected:
    // The server is player 2; its clients are players 0 and 1.
    void SetUp() override
    {
        Net_test::SetUp();
        links = serve(2);
    }
    std::vector<Link> links;
};
}  // namespace

TEST_F(Server_exchange, EachClientGetsTheOthersWordsInPlayerOrder)
{
    send_bytes(links[0].client, encode_word(0x0021));
    send_bytes(links[1].client, encode_word(0x0104));
    EXPECT_FALSE(exchange_control_words(0x0001));
    // Each client gets the words of the others without its own: client 0 reads player 1 and then
    // player 2, client 1 reads player 0 and then player 2.
    EXPECT_EQ(next_message(links[0].client), (Bytes{0x01, 0x04, 0x00, 0x01}));
    EXPECT_EQ(next_message(links[1].client), (Bytes{0x00, 0x21, 0x00, 0x01}));
    EXPECT_EQ(player_control_word(0), 0x0021);
    EXPECT_EQ(player_control_word(1), 0x0104);
    EXPECT_EQ(player_control_word(2), 0x0001);
    EXPECT_EQ(player_control_word(5), static_cast<int>(CTL_GONE));  // nobody sent one
}

TEST_F(Server_exchange, AClientThatLeavesIsRelayedAsGoneAndDropped)
{
    send_bytes(links[0].client, encode_word(0x0021));
    send_bytes(links[1].client, encode_word(CTL_GONE));
    EXPECT_TRUE(exchange_control_words(0x0001));
    EXPECT_EQ(next_message(links[0].client), (Bytes{0x80, 0x00, 0x00, 0x01}));
    EXPECT_EQ(client_conns, std::vector<Conn*>{links[0].server});
    EXPECT_EQ(player_control_word(1), GONE);
    // Nothing more is sent to it: it may have closed as soon as it said
    // goodbye, and its port be another program's.
    EXPECT_EQ(next_message(links[1].client), Bytes{});
}

// A word of the wrong length is never half-read, and never leaves a stale
// word behind: that client is out, on every copy alike.
class Server_exchange_wrong_length : public Server_exchange,
                                     public testing::WithParamInterface<Bytes> {};

TEST_P(Server_exchange_wrong_length, PutsItsSenderOut)
{
    send_bytes(links[0].client, encode_word(0x0021));
    send_bytes(links[1].client, GetParam());
    const Cerr_capture said;
    EXPECT_TRUE(exchange_control_words(0x0001));
    EXPECT_EQ(said.text(), "Player 1 sent a message of " + std::to_string(GetParam().size()) +
                               " bytes instead of a control word and is out of the game\n");
    EXPECT_EQ(next_message(links[0].client), (Bytes{0x80, 0x00, 0x00, 0x01}));
    EXPECT_EQ(client_conns.size(), 1u);
    EXPECT_EQ(next_message(links[1].client), farewell_message(2));  // told it is out
}

INSTANTIATE_TEST_SUITE_P(Words, Server_exchange_wrong_length,
                         testing::Values(Bytes{0x00}, Bytes{0x00, 0x04, 0x00},
                                         Bytes{0, 0, 0, 0, 0, 0, 0, 0}),
                         bytes_long);

// The silent client is told that it is out, in place of this frame's
// relay, and its conn stays open to carry that to it: a client that was
// only stopped learns it as soon as it runs again.
TEST_F(Server_exchange, AClientSilentForTooLongIsGivenUpAndTold)
{
    peer_wait_ms = 30;
    send_bytes(links[0].client, encode_word(0x0021));
    const uint32_t start = test_clock::now();
    const Cerr_capture said;
    EXPECT_TRUE(exchange_control_words(0x0001));
    EXPECT_EQ(said.text(), "Player 1 has not answered for 0 seconds and is out of the game\n");
    EXPECT_GE(test_clock::now() - start, 30u);  // the whole wait, by the transport's clock
    EXPECT_LE(test_clock::now() - start, 40u);
    EXPECT_EQ(next_message(links[0].client), (Bytes{0x80, 0x00, 0x00, 0x01}));
    EXPECT_EQ(player_control_word(1), GONE);
    EXPECT_EQ(client_conns.size(), 1u);
    EXPECT_EQ(next_message(links[1].client), farewell_message(2));
}

namespace {
class Client_exchange : public Net_test {
protected:
    // This copy is player 1 of three clients; the test plays the server.
    void SetUp() override
    {
        Net_test::SetUp();
        links = connect(1);
        serving = false;
        server_conn = links[0].client;
        local_player = 1;
        client_count = 3;
    }
    Conn* server() const { return links[0].server; }
    std::vector<Link> links;
};
}  // namespace

TEST_F(Client_exchange, SendsItsWordAndReadsTheOthersAroundItsOwnNumber)
{
    // The relay holds no word for player 1 itself, so its second word belongs to player 2 and its
    // third to player 3.
    send_bytes(server(), {0x00, 0x10, 0x00, 0x20, 0x00, 0x30});
    EXPECT_FALSE(exchange_control_words(0x0004));
    EXPECT_EQ(next_message(server()), (Bytes{0x00, 0x04}));
    EXPECT_EQ(player_control_word(0), 0x10);
    EXPECT_EQ(player_control_word(2), 0x20);
    EXPECT_EQ(player_control_word(3), 0x30);
    // Unlike on the server, the local word is not found under the local number.
    EXPECT_EQ(player_control_word(1), static_cast<int>(CTL_GONE));
}

TEST_F(Client_exchange, ADepartedPlayerIsSkippedInLaterRelays)
{
    send_bytes(server(), {0x00, 0x10, 0x00, 0x20, 0x80, 0x00});
    EXPECT_TRUE(exchange_control_words(0));
    EXPECT_EQ(player_control_word(3), GONE);
    client_count = 2;  // as player 3's plane does when it leaves
    // With two clients the relay shrinks to four bytes. Had the count stayed at 3, this same
    // length would be refused.
    send_bytes(server(), {0x00, 0x11, 0x00, 0x22});
    EXPECT_FALSE(exchange_control_words(0));
    EXPECT_EQ(player_control_word(0), 0x11);
    EXPECT_EQ(player_control_word(2), 0x22);
    EXPECT_EQ(player_control_word(3), static_cast<int>(CTL_GONE));
    EXPECT_NE(server_conn, nullptr);
}

TEST_F(Client_exchange, TheFarewellEndsTheLinkToTheServer)
{
    send_bytes(server(), farewell_message(3));
    const Cerr_capture said;
    EXPECT_TRUE(exchange_control_words(0));
    EXPECT_EQ(said.text(), "The server has left the game; playing on alone\n");
    EXPECT_EQ(server_conn, nullptr);
    EXPECT_EQ(next_message(server()), (Bytes{0x00, 0x00}));
    EXPECT_EQ(next_message(server()), (Bytes{0x80, 0x00}));  // the farewell is answered
    for (int p : {0, 2, 3})
        EXPECT_EQ(player_control_word(p), GONE);
    EXPECT_FALSE(exchange_control_words(0));  // alone now: nothing to wait for
    EXPECT_TRUE(player_words.empty());
}

// The farewell reads the same whether the server left or gave this copy
// up; the silence before it tells which.  A copy stopped just after its
// word went finds the relay waiting when it runs again, and the farewell
// comes on its next word: the long silence is then the one before.
struct Silence {
    const char* name;
    long before_relay_ms;
    long before_farewell_ms;
    const char* said;
};
void PrintTo(const Silence& s, std::ostream* out) { *out << s.name; }

class Client_exchange_farewell : public Client_exchange,
                                 public testing::WithParamInterface<Silence> {};

TEST_P(Client_exchange_farewell, SaysWhetherTheServerLeftOrGaveThisCopyUp)
{
    peer_wait_ms = 1000;
    const Bytes relay = {0x00, 0x10, 0x00, 0x20, 0x00, 0x30};
    send_bytes(server(), relay);
    EXPECT_FALSE(exchange_control_words(0));
    test_clock::advance(GetParam().before_relay_ms);
    send_bytes(server(), relay);
    EXPECT_FALSE(exchange_control_words(0));
    test_clock::advance(GetParam().before_farewell_ms);
    send_bytes(server(), farewell_message(3));
    const Cerr_capture said;
    EXPECT_TRUE(exchange_control_words(0));
    EXPECT_EQ(said.text(), GetParam().said);
}

const char* const GIVEN_UP =
    "The server has given this copy up after 1.5 seconds without contact; playing on alone\n";
INSTANTIATE_TEST_SUITE_P(
    Silences, Client_exchange_farewell,
    testing::Values(Silence{"none", 0, 0, "The server has left the game; playing on alone\n"},
                    Silence{"before_the_farewell", 0, 1500, GIVEN_UP},
                    Silence{"before_the_relay", 1500, 0, GIVEN_UP}),
    [](const testing::TestParamInfo<Silence>& info) { return std::string(info.param.name); });

class Client_exchange_wrong_length : public Client_exchange,
                                     public testing::WithParamInterface<Bytes> {};

TEST_P(Client_exchange_wrong_length, CountsAsTheServerGone)
{
    send_bytes(server(), GetParam());
    const Cerr_capture said;
    EXPECT_TRUE(exchange_control_words(0x0004));
    EXPECT_EQ(said.text(), "The server sent " + std::to_string(GetParam().size()) +
                               " bytes instead of 6; playing on alone\n");
    EXPECT_EQ(server_conn, nullptr);
    for (int p : {0, 2, 3})
        EXPECT_EQ(player_control_word(p), GONE);
    EXPECT_EQ(next_message(server()), (Bytes{0x00, 0x04}));
    EXPECT_EQ(next_message(server()), (Bytes{0x80, 0x00}));  // and it says so
}

INSTANTIATE_TEST_SUITE_P(Relays, Client_exchange_wrong_length,
                         testing::Values(Bytes{0x00, 0x10, 0x00, 0x20},
                                         Bytes{0x00, 0x10, 0x00, 0x20, 0x00},
                                         Bytes{0, 1, 0, 2, 0, 3, 0, 4}),
                         bytes_long);

TEST_F(Client_exchange, ASilentServerIsGivenUpInBoundedTime)
{
    peer_wait_ms = 10;
    const uint32_t start = test_clock::now();
    const Cerr_capture said;
    EXPECT_TRUE(exchange_control_words(0));
    EXPECT_EQ(said.text(), "The server has not answered for 0 seconds; playing on alone\n");
    EXPECT_EQ(server_conn, nullptr);
    // A client waits two and a half times the server's wait, then for its
    // farewell's acknowledgement, which never comes.
    EXPECT_GE(test_clock::now() - start, 25u);
    EXPECT_LE(test_clock::now() - start, 25u + static_cast<uint32_t>(farewell_wait_ms) + 5u);
}

// Acknowledgements lost on a bad network leave the conn's window full: a
// word is then sent as soon as the acks are in, never silently dropped, and
// the wait for room is bounded.
TEST_F(Client_exchange, AFullWindowHoldsTheWordUntilAcksComeIn)
{
    int queued = 0;
    // Nobody reads at the far end, so no acks come back, and conn_send accepts messages until the
    // window is full.
    while (conn_send(server_conn, "ab", 2) == 0)
        ++queued;
    ASSERT_GT(queued, 0);
    EXPECT_FALSE(send_message(server_conn, encode_word(0x0004), 30));  // nobody acks yet
    // Reading at the far end is what frees the window, and the messages must come out complete
    // before the new word can follow.
    for (int i = 0; i < queued; ++i)
        EXPECT_EQ(next_message(server()), (Bytes{'a', 'b'}));  // and acks them
    EXPECT_TRUE(send_message(server_conn, encode_word(0x0004), 30));
    EXPECT_EQ(next_message(server()), (Bytes{0x00, 0x04}));
}
