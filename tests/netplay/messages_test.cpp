/*
 * Checks the two-byte words that network messages are made of, then the game messages built from
 * them. Outgoing values pass through a Send whose collected bytes are compared with literals, and
 * literal bytes are fed to Receive and to the decoders. Because the expected bytes are spelled
 * out, a change made alike to writing and reading still fails here, which a round trip alone would
 * not show. The decoders' refusals are tested as well: a message of the wrong length yields no
 * value rather than a partial one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "netplay/game_messages.h"
#include "netplay/transfer.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes sent(const std::function<void(Send&)>& transfers)
{
    Send send({});
    transfers(send);
    return send.bytes();
}
}  // namespace

TEST(Transfer, WordsGoMostSignificantByteFirst)
{
    uint16_t u = 0x1234;
    int minus_one = -1, big = 40000, small = 7;
    bool yes = true, no = false;
    EXPECT_EQ(sent([&](Send& s) { s.transfer_uint16(u); }), (Bytes{0x12, 0x34}));
    EXPECT_EQ(sent([&](Send& s) { s.transfer_int(minus_one); }), (Bytes{0xFF, 0xFF}));
    // An int is cut to its low 16 bits: 40000 is 0x9C40, the same word that -25536 gives.
    EXPECT_EQ(sent([&](Send& s) { s.transfer_int(big); }), (Bytes{0x9C, 0x40}));
    EXPECT_EQ(sent([&](Send& s) { s.transfer_int(small); }), (Bytes{0x00, 0x07}));
    // A bool fills a whole word, so it takes as much room in a message as an int.
    EXPECT_EQ(sent([&](Send& s) { s.transfer_bool(yes); }), (Bytes{0x00, 0x01}));
    EXPECT_EQ(sent([&](Send& s) { s.transfer_bool(no); }), (Bytes{0x00, 0x00}));
}

TEST(Transfer, ReceiveReadsWhatSendWrote)
{
    struct Case {
        Bytes bytes;
        int as_int;
        uint16_t as_uint16;
        bool as_bool;
    };
    const Case cases[] = {
        {{0xFF, 0xFF}, -1, 0xFFFF, true},
        {{0x9C, 0x40}, -25536, 40000, true},  // 40000 comes back as its low 16 bits
        {{0x01, 0x00}, 256, 0x0100, true},    // any non-zero word is true
        {{0x00, 0x00}, 0, 0, false},
        {{0x80, 0x00}, -32768, 0x8000, true},
        {{0x7F, 0xFF}, 32767, 0x7FFF, true},
    };
    // Each transfer gets a Receive of its own, since reading moves on through the bytes. No case
    // expects 99, so an int or uint16_t left unwritten would fail.
    for (const Case& c : cases) {
        int i = 99;
        uint16_t u = 99;
        bool b = false;
        Receive(c.bytes).transfer_int(i);
        Receive(c.bytes).transfer_uint16(u);
        Receive(c.bytes).transfer_bool(b);
        EXPECT_EQ(i, c.as_int);
        EXPECT_EQ(u, c.as_uint16);
        EXPECT_EQ(b, c.as_bool);
    }
}

TEST(Transfer, AReadPastTheEndYieldsZeroAndMarksTheMessage)
{
    // Three bytes hold one whole word and half of another, so the second read has a byte to find
    // but not enough for a word.
    Receive r(Bytes{0x12, 0x34, 0x56});
    int first = 0, second = 99;
    r.transfer_int(first);
    EXPECT_EQ(first, 0x1234);
    EXPECT_FALSE(r.read_exactly());  // a byte left over
    r.transfer_int(second);
    EXPECT_EQ(second, 0);  // never half of a word, never the old value
    EXPECT_FALSE(r.read_exactly());
}

TEST(GameMessages, SettingsAreFourteenBytesInOrder)
{
    Game_settings s;
    s.client_count = 3;
    s.seed = 0x1234;
    s.latency = 1;
    s.level = 0;
    s.edition = 2;
    s.computer_planes = 0;
    s.order_by_connection = false;
    const Bytes bytes = sent([&](Send& t) { transfer_settings(t, s); });
    // Seven fields of one word each: count 3, seed 0x1234, latency 1, level 0, edition 2, computer
    // planes 0, order flag 0.
    EXPECT_EQ(bytes, (Bytes{0x00, 0x03, 0x12, 0x34, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                            0x00, 0x00}));

    // The fields that were zero above now carry values. The level of -2 travels as 0xFF 0xFE and
    // must come back signed.
    s.computer_planes = 4;
    s.order_by_connection = true;
    s.level = -2;
    const std::optional<Game_settings> back =
        decode_settings(sent([&](Send& t) { transfer_settings(t, s); }));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->client_count, 3);
    EXPECT_EQ(back->seed, 0x1234);
    EXPECT_EQ(back->level, -2);
    EXPECT_EQ(back->computer_planes, 4);
    EXPECT_TRUE(back->order_by_connection);
}

TEST(GameMessages, SettingsOfTheWrongSizeOrCountAreRefused)
{
    const Bytes good{0x00, 0x03, 0x12, 0x34, 0x00, 0x01, 0x00,
                     0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
    // The unchanged message has to pass first, so that each refusal below is due to its one
    // alteration.
    ASSERT_TRUE(decode_settings(good));
    // Lengths are tried a whole word short, half a word short and a whole word too long; trailing
    // bytes are not ignored.
    Bytes short_one(good.begin(), good.end() - 2);
    Bytes odd(good.begin(), good.end() - 1);
    Bytes long_one = good;
    long_one.push_back(0);
    long_one.push_back(0);
    // As signed words these client counts are 0, 8, -1 and -32768. With 7 accepted below, 8 is the
    // first count too high.
    const Bytes counts[] = {{0x00, 0x00}, {0x00, 0x08}, {0xFF, 0xFF}, {0x80, 0x00}};
    EXPECT_FALSE(decode_settings(short_one));
    EXPECT_FALSE(decode_settings(odd));
    EXPECT_FALSE(decode_settings(long_one));
    EXPECT_FALSE(decode_settings({}));
    for (const Bytes& count : counts) {
        Bytes bad = good;
        bad[0] = count[0];
        bad[1] = count[1];
        EXPECT_FALSE(decode_settings(bad)) << int(count[0]) << " " << int(count[1]);
    }
    Bytes seven = good;
    seven[1] = 7;
    EXPECT_TRUE(decode_settings(seven));
}

TEST(GameMessages, AWordIsTwoBytesExactly)
{
    EXPECT_EQ(encode_word(0x8000), (Bytes{0x80, 0x00}));
    EXPECT_EQ(encode_word(0x1234), (Bytes{0x12, 0x34}));
    // Decoding is signed: 0x8000 comes back as 32768 - 65536 = -32768.
    EXPECT_EQ(decode_word({0x80, 0x00}), -32768);
    EXPECT_EQ(decode_word({0x00, 0x05}), 5);
    EXPECT_FALSE(decode_word({}));
    EXPECT_FALSE(decode_word({0x00}));
    EXPECT_FALSE(decode_word({0x00, 0x01, 0x02}));
}

TEST(GameMessages, ARelayHoldsExactlyItsWords)
{
    EXPECT_EQ(decode_relay({0x00, 0x21, 0x80, 0x00}, 2), (std::vector<int>{0x21, -32768}));
    // No words for a count of zero is a valid, empty relay, distinct from a refusal.
    EXPECT_EQ(decode_relay({}, 0), std::vector<int>{});
    EXPECT_FALSE(decode_relay({0x00, 0x21, 0x80}, 2));
    EXPECT_FALSE(decode_relay({0x00, 0x21}, 2));
    EXPECT_FALSE(decode_relay({0x00, 0x21, 0x00, 0x00, 0x00, 0x00}, 2));
    EXPECT_FALSE(decode_relay({0x00, 0x21}, -1));
}

TEST(GameMessages, TheFarewellIsOneGoneWordPerClient)
{
    EXPECT_EQ(farewell_message(2), (Bytes{0x80, 0x00, 0x80, 0x00}));
    EXPECT_EQ(farewell_message(0), Bytes{});
    // The farewell has the form of a relay, so the relay decoder reads it: three clients make six
    // bytes, or three words.
    const auto read = decode_relay(farewell_message(3), 3);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<int>{-32768, -32768, -32768}));
}

// What a copy hears as its peer's last words when it leaves itself.
TEST(GameMessages, AGoodbyeIsWordsThatAllMarkTheirPlayersGone)
{
    // All words must have bit 15 set, and there must be at least one: an empty message is no
    // goodbye, nor is one ending in half a word, even after a marked word.
    const struct {
        Bytes message;
        bool goodbye;
    } cases[] = {
        {{0x80, 0x00}, true},               // a client's departure word
        {farewell_message(3), true},        // the server's farewell
        {{0xFF, 0xFF}, true},               // any word with bit 15 counts as gone
        {{0x80, 0x00, 0x00, 0x21}, false},  // a relay with a player still here
        {{0x00, 0x21}, false},
        {{0x80}, false},
        {{0x80, 0x00, 0x80}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_goodbye(c.message), c.goodbye) << testing::PrintToString(c.message);
}
