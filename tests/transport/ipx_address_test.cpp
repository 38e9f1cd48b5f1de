#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "transport/drivers/ipx/ipx_address.h"

namespace {

using Network = std::array<uint8_t, IPX_NETWORK_SIZE>;
using Node = std::array<uint8_t, IPX_NODE_SIZE>;

constexpr Network zero_network{};
constexpr Network all_network{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Node broadcast_node{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Node some_node{0x02, 0xAB, 0xCD, 0x00, 0x12, 0xEF};

struct Parse_case {
    const char* text;
    int result;
    Network network;
    Node node;
    int32_t port;  // -7: the port is left alone
};
void PrintTo(const Parse_case& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class IpxParseText : public testing::TestWithParam<Parse_case> {};

TEST_P(IpxParseText, ReadsNetworkNodeAndPort)
{
    const Parse_case& c = GetParam();
    Ipx_address address;
    // A recognisable fill, so that any byte the parser writes for a rejected text shows up in the
    // comparison below.
    std::memset(&address, 0x5A, sizeof address);
    int32_t port = -7;
    ASSERT_EQ(ipx_parse_address(c.text, &address, &port), c.result);
    EXPECT_EQ(port, c.port);
    if (c.result != 0) {
        // Filled with memset over its whole size, like the address above, because memcmp would
        // also compare padding bytes.
        const Ipx_address untouched = [] {
            Ipx_address a;
            std::memset(&a, 0x5A, sizeof a);
            return a;
        }();
        EXPECT_EQ(std::memcmp(&address, &untouched, sizeof address), 0);
        return;
    }
    EXPECT_EQ(std::memcmp(address.network, c.network.data(), IPX_NETWORK_SIZE), 0);
    EXPECT_EQ(std::memcmp(address.node, c.node.data(), IPX_NODE_SIZE), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IpxParseText,
    testing::Values(
        Parse_case{"00000000/FFFFFFFFFFFF", 0, zero_network, broadcast_node, -7},
        Parse_case{"00000000/*", 0, zero_network, broadcast_node, -7},
        Parse_case{"*/*:3", 0, all_network, broadcast_node, 3},
        Parse_case{"02abcd0012ef:9", 0, zero_network, some_node, 9},
        Parse_case{"0A0B0c0d/02AbCd0012eF:24", 0, {0x0A, 0x0B, 0x0C, 0x0D}, some_node, 24},
        Parse_case{"00000000/02ABCD0012EF:", 0, zero_network, some_node, 0},
        Parse_case{"00000000/02ABCD0012EF:5:6", 0, zero_network, some_node, 5},
        Parse_case{"00000000/02ABCD0012EF:99999999999", 0, zero_network, some_node, INT32_MAX},
        Parse_case{"0000000/02ABCD0012EF", 1, {}, {}, -7},    // 7 network digits
        Parse_case{"000000000/02ABCD0012EF", 1, {}, {}, -7},  // 9 network digits
        Parse_case{"00000000/02ABCD0012EG", 1, {}, {}, -7},   // not a hex digit
        Parse_case{"00000000/02ABCD0012E", 1, {}, {}, -7},    // 11 node digits
        Parse_case{"00000000/**", 1, {}, {}, -7}, Parse_case{"00000000/", 1, {}, {}, -7},
        Parse_case{"/02ABCD0012EF", 1, {}, {}, -7}, Parse_case{"", 1, {}, {}, -7},
        Parse_case{":5", 1, {}, {}, -7},
        Parse_case{"00000000/00000000/02ABCD0012EF", 1, {}, {}, -7}));

TEST(IpxParse, ReadsOnlyWhatIsAskedFor)
{
    int32_t port = 0;
    // With no address wanted, the part before the colon is not checked, so even "anything" is
    // accepted.
    EXPECT_EQ(ipx_parse_address("anything:12", nullptr, &port), 0);
    EXPECT_EQ(port, 12);
    Ipx_address address{};
    EXPECT_EQ(ipx_parse_address("00000001/*:x", &address, nullptr), 0);
    EXPECT_EQ(address.network[3], 1);
}

TEST(IpxFormat, WritesUpperCaseHexAndThePort)
{
    Ipx_address address{};
    // Copied with a fixed size because the value contains zero bytes, at which a string copy would
    // stop.
    std::memcpy(address.network, "\x0a\x00\x00\xff", IPX_NETWORK_SIZE);
    std::memcpy(address.node, some_node.data(), IPX_NODE_SIZE);
    char text[IPX_ADDRESS_TEXT_SIZE];
    ipx_format_address(text, address, 5);
    EXPECT_STREQ(text, "0A0000FF/02ABCD0012EF:5");
    // The longest port makes the longest text: 8 + 1 + 12 + 1 + 11 = 33 characters, so the buffer
    // needs at least 34 with the closing zero.
    ipx_format_address(text, address, INT32_MIN);
    EXPECT_STREQ(text, "0A0000FF/02ABCD0012EF:-2147483648");

    // Reading the text back must give the same bytes and port, so the two functions have to change
    // together.
    Ipx_address again{};
    int32_t port = 0;
    ASSERT_EQ(ipx_parse_address(text, &again, &port), 0);
    EXPECT_EQ(std::memcmp(&again, &address, sizeof address), 0);
    EXPECT_EQ(port, INT32_MIN);
}

TEST(IpxDecimal, SaturatesInsteadOfOverflowing)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"17", 17},
        {"-3x", -3},
        {"+4", 4},
        {"", 0},
        {"x1", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ipx_decimal(text), value) << text;
}

}  // namespace

#include "transport/address.h"

namespace {

// What the reliable layer makes of IPX texts: a reply to a broadcast request
// comes from the node that answered.
TEST(IpxTextsInTheReliableLayer, BroadcastTargetsTakeTheNodeThatAnswers)
{
    struct Row {
        const char* target;
        bool broadcast;
        bool reply_from_server_taken;  // "00000000/02000000AB01:1"
    };
    // Every target is compared with one answer, sent from port 1. A target without a port matches
    // it, so a missing port counts as 1, while ":2" does not. The last row has 11 node digits, so
    // it is neither a broadcast nor a match.
    const Row rows[] = {
        {"00000000/FFFFFFFFFFFF:1", true, true},
        {"00000000/ffffffffffff", true, true},
        {"00000000/*:1", true, true},
        {"*/*", true, true},
        {"FFFFFFFFFFFF:1", true, true},
        {"00000000/02000000AB01:1", false, true},
        {"00000000/02000000AB02:1", false, false},
        {"00000000/FFFFFFFFFFFF:2", true, false},  // another port
        {"00000000/FFFFFFFFFFF:1", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(address_is_broadcast(row.target), row.broadcast);
        EXPECT_EQ(address_matches_target(row.target, "00000000/02000000AB01:1"),
                  row.reply_from_server_taken);
    }
}

}  // namespace
