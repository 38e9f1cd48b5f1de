#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "transport/drivers/ipx/ipx_ports.h"
#include "transport/drivers/ipx/ipx_pump.h"
#include "transport/drivers/ipx/ipx_settings.h"
#include "transport/support/held_port.h"
#include "transport/transport.h"

namespace {

// Every setting of the driver, so that each test starts from the defaults
// and leaves them behind.
struct Ipx_settings_copy {
    // The initialisers read the globals when the object is created, so constructing a copy is what
    // takes the snapshot. It has to exist before a test changes a setting.
    int32_t default_port = ipx_default_port;
    int32_t socket = ipx_socket;
    int32_t forceport = ipx_forceport;
    Ipx_address local = ipx_local_address;
    int32_t disabled = ipx_disabled;
    int32_t udp_port = ipx_udp_port;
    // A string of its own, because the global is a character array that gets overwritten in place.
    std::string broadcast = ipx_udp_broadcast;
    int32_t next_port = ipx_next_port;

    void restore() const
    {
        ipx_default_port = default_port;
        ipx_socket = socket;
        ipx_forceport = forceport;
        ipx_local_address = local;
        ipx_disabled = disabled;
        ipx_udp_port = udp_port;
        std::strcpy(ipx_udp_broadcast, broadcast.c_str());
        ipx_next_port = next_port;
    }
};

// Shows up as "020000000099" in address texts, which is how the tests recognise the peer as a
// sender.
constexpr uint8_t peer_node[IPX_NODE_SIZE] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};

// Another machine on the segment, speaking to the driver datagram by
// datagram.
class IpxDriver : public testing::Test {
protected:
    void SetUp() override
    {
        ipx_udp_port = free_udp_port();
        ipx_next_port = 0;
        ASSERT_EQ(transport_init(), 0);
        ASSERT_EQ(driver_init(DRIVER_IPX_WIN), 1);
        peer = ipx_endpoint_open(ipx_udp_port, ipx_udp_broadcast);
        ASSERT_NE(peer, nullptr);
        ASSERT_EQ(ipx_endpoint_set_nonblocking(peer), 0);
        Ipx_socket_address address{};
        std::memcpy(address.node, peer_node, IPX_NODE_SIZE);
        ipx_socket_number_bytes(address.socket);
        ASSERT_EQ(ipx_endpoint_bind(peer, address), 0);
    }

    void TearDown() override
    {
        ipx_endpoint_close(peer);
        transport_shutdown();
        // Last, so that the settings do not change under a driver that is still running.
        saved.restore();
    }

    // Gives null when the driver refuses the text; a channel that was opened is the caller's to
    // close.
    Channel* open(const char* text)
    {
        Channel* channel = channel_open(DRIVER_IPX_WIN, text);
        return channel;
    }

    static std::string local_text(int32_t port)
    {
        char text[IPX_ADDRESS_TEXT_SIZE];
        ipx_format_address(text, ipx_local_address, port);
        return text;
    }

    // The peer sends to `port` of the driver's node, from its own port 77.
    void peer_sends(int32_t port, const std::string& payload)
    {
        std::vector<uint8_t> datagram(IPX_HEADER_SIZE + payload.size());
        // The header starts with the destination port; the sender's port follows at offset 4.
        ipx_put_port(datagram.data(), port);
        ipx_put_port(datagram.data() + 4, 77);
        std::memcpy(datagram.data() + IPX_HEADER_SIZE, payload.data(), payload.size());
        Ipx_socket_address to{};
        std::memcpy(to.network, ipx_local_address.network, IPX_NETWORK_SIZE);
        std::memcpy(to.node, ipx_local_address.node, IPX_NODE_SIZE);
        ipx_socket_number_bytes(to.socket);
        // The endpoint reports the whole datagram, header included. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(ipx_endpoint_send(peer, datagram.data(), int(datagram.size()), to),
                  int(datagram.size()));
    }

    // What the peer receives next; an empty vector when nothing comes.
    std::vector<uint8_t> peer_receives(Ipx_socket_address* sender = nullptr)
    {
        // The steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ipx_endpoint_readable(peer)) {
            if (std::chrono::steady_clock::now() > give_up)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<uint8_t> bytes(IPX_MAX_DATA);
        const int length = ipx_endpoint_receive(peer, bytes.data(), int(bytes.size()), sender);
        // A failed receive becomes an empty vector, so callers cannot tell it from a timeout and
        // check the size instead.
        bytes.resize(length < 0 ? 0 : length);
        return bytes;
    }

    // Waits until the channel has something (the segment is quick, the
    // machine may not be).
    static bool wait_for(Channel* channel)
    {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!channel_query(channel)) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Built before SetUp runs, so it holds the settings as they were before the fixture changed
    // them.
    Ipx_settings_copy saved;
    Ipx_endpoint* peer = nullptr;
};

TEST_F(IpxDriver, ChannelsGetTheirTransportPorts)
{
    struct Row {
        const char* text;
        int32_t port;
    };
    // In this order: the free numbers skip 0 and the default port 1.
    const Row rows[] = {{nullptr, 2}, {"", 1},         {":0", 3},
                        {":5", 5},    {nullptr, 4},    {"00000000/FFFFFFFFFFFF:6", 6},
                        {"-:7", 7},   {"nonsense", -1}};
    std::vector<Channel*> channels;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text ? row.text : "(none)");
        Channel* channel = open(row.text);
        if (row.port < 0) {
            EXPECT_EQ(channel, nullptr);  // the default port 1 is open already
            continue;
        }
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel_local_address(channel), local_text(row.port));
        channels.push_back(channel);
    }
    for (const char* c = channel_local_address(channels[3]); *c; ++c)
        EXPECT_FALSE(*c >= 'a' && *c <= 'z') << channel_local_address(channels[3]);
    for (Channel* channel : channels)
        channel_close(channel);
}

TEST_F(IpxDriver, AnOpenPortIsSharedOnlyWhenAskedFor)
{
    Channel* first = open(":9");
    ASSERT_NE(first, nullptr);
    // Without a sign, the setting ipx_forceport decides. A plus shares the port in spite of the
    // setting, and a minus refuses even when the setting allows sharing.
    EXPECT_EQ(open(":9"), nullptr);
    EXPECT_EQ(open("-:9"), nullptr);
    Channel* shared = open("+:9");
    ASSERT_NE(shared, nullptr);
    ipx_forceport = 1;
    Channel* forced = open(":9");
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(open("-:9"), nullptr);

    // The port lives while one of its channels does.
    channel_close(first);
    channel_close(shared);
    // Two of the three channels on port 9 are closed by now, so a packet that gets through shows
    // that the port outlived them.
    peer_sends(9, "still here");
    ASSERT_TRUE(wait_for(forced));
    char buffer[32];
    EXPECT_EQ(channel_receive(forced, buffer, sizeof buffer, nullptr), 10);
    channel_close(forced);
    // Sharing is switched off again, so the next open can succeed only if closing the last channel
    // really released the port.
    ipx_forceport = 0;
    Channel* again = open(":9");
    EXPECT_NE(again, nullptr);
    channel_close(again);
}

TEST_F(IpxDriver, TargetsNameNetworkNodeAndPort)
{
    struct Row {
        const char* target;
        int result;
        int32_t port;
    };
    // The peer's node is named by none of them: what it gets went to the
    // broadcast node.
    const Row rows[] = {
        {"00000000/FFFFFFFFFFFF", 0, 1}, {"00000000/*", 0, 1},
        {"00000000/*:0", 0, 1},          {"*:12", 0, 12},
        {"0000000/FFFFFFFFFFFF", 1, 0},  // 7 network digits
        {"00000000/FFFFFFFFFFFG", 1, 0}, {"", 1, 0},
    };
    Channel* channel = open(nullptr);
    ASSERT_NE(channel, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        ASSERT_EQ(channel_set_target(channel, row.target), row.result);
        ASSERT_EQ(channel_send(channel, "x", 1), 0);
        Ipx_socket_address sender{};
        const std::vector<uint8_t> got = peer_receives(&sender);
        // A rejected target leaves the one before it: the broadcast port 12
        // the last good row set, or port 1.
        ASSERT_EQ(got.size(), size_t(IPX_HEADER_SIZE + 1));
        const int32_t expected_port = row.result == 0 ? row.port : 12;
        EXPECT_EQ(ipx_get_port_field(got.data()), expected_port);
        EXPECT_EQ(ipx_get_port_field(got.data() + 4), 2);
        EXPECT_EQ(std::memcmp(sender.node, ipx_local_address.node, IPX_NODE_SIZE), 0);
        EXPECT_EQ(sender.socket[0], 0xD1);
        EXPECT_EQ(sender.socket[1], 0x60);
    }
    channel_close(channel);
}

TEST_F(IpxDriver, SendsUpTo512Bytes)
{
    Channel* channel = open(nullptr);
    ASSERT_NE(channel, nullptr);
    char target[IPX_ADDRESS_TEXT_SIZE];
    Ipx_address peer_address{};
    std::memcpy(peer_address.node, peer_node, IPX_NODE_SIZE);
    // Names the peer's own node instead of the broadcast node. Port 3 need not be open anywhere,
    // because the peer reads raw datagrams.
    ipx_format_address(target, peer_address, 3);
    ASSERT_EQ(channel_set_target(channel, target), 0);
    const std::vector<uint8_t> bytes(513, 0x42);
    // One byte over the limit is refused with 1. The next datagram the peer sees is the one of 512
    // bytes, so nothing of this one was sent.
    EXPECT_EQ(channel_send(channel, bytes.data(), 513), 1);
    EXPECT_EQ(channel_send(channel, bytes.data(), 512), 0);
    EXPECT_EQ(peer_receives().size(), size_t(IPX_HEADER_SIZE + 512));
    channel_close(channel);
}

TEST_F(IpxDriver, ReceivesWithTheSenderText)
{
    Channel* channel = open(":4");
    ASSERT_NE(channel, nullptr);
    char buffer[600];
    char sender[ADDRESS_SIZE] = "untouched";
    // Nothing waiting is -1 and not 0, because 0 is the length of an empty packet, which is a
    // valid one.
    EXPECT_EQ(channel_receive(channel, buffer, sizeof buffer, sender), -1);
    EXPECT_STREQ(sender, "untouched");
    EXPECT_EQ(channel_query(channel), 0);

    peer_sends(4, "hello");
    ASSERT_TRUE(wait_for(channel));
    EXPECT_EQ(channel_receive(channel, buffer, sizeof buffer, sender), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // The text joins the sender's network and node with the port from the header, 77.
    EXPECT_STREQ(sender, "00000000/020000000099:77");
    channel_close(channel);
}

TEST_F(IpxDriver, ALongPacketIsCutToTheCapacity)
{
    Channel* channel = open(":4");
    ASSERT_NE(channel, nullptr);
    // Only 100 of these 300 bytes are taken. The other 200 are dropped with the packet, so the
    // following receive returns "next" and not the remainder.
    peer_sends(4, std::string(300, 'a'));
    peer_sends(4, "next");
    ASSERT_TRUE(wait_for(channel));
    char buffer[300];
    EXPECT_EQ(channel_receive(channel, buffer, 100, nullptr), 100);
    // Waits again, because the second datagram may arrive later than the first.
    ASSERT_TRUE(wait_for(channel));
    EXPECT_EQ(channel_receive(channel, buffer, sizeof buffer, nullptr), 4);
    EXPECT_EQ(std::string(buffer, 4), "next");
    channel_close(channel);
}

TEST_F(IpxDriver, AFullQueueDropsTheSeventeenthPacket)
{
    Channel* channel = open(":4");
    ASSERT_NE(channel, nullptr);
    for (int i = 0; i < 17; ++i)
        peer_sends(4, std::to_string(i));
    // A marker to another port: once it is in, all 17 were sorted.
    Channel* marker = open(":8");
    ASSERT_NE(marker, nullptr);
    peer_sends(8, "marker");
    // Only the marker's channel is queried, yet packets for port 4 are sorted into their own queue
    // on the way.
    ASSERT_TRUE(wait_for(marker));
    char buffer[16];
    for (int i = 0; i < 16; ++i) {
        const int length = channel_receive(channel, buffer, sizeof buffer, nullptr);
        ASSERT_GT(length, 0);
        // The queue keeps the oldest packets in order: 0 to 15 come out, and the last one sent,
        // "16", is the one lost.
        EXPECT_EQ(std::string(buffer, length), std::to_string(i));
    }
    EXPECT_EQ(channel_receive(channel, buffer, sizeof buffer, nullptr), -1);
    channel_close(marker);
    channel_close(channel);
}

TEST_F(IpxDriver, DropsShortDatagramsAndUnknownPorts)
{
    Channel* channel = open(":4");
    ASSERT_NE(channel, nullptr);
    Ipx_socket_address to{};
    std::memcpy(to.node, ipx_local_address.node, IPX_NODE_SIZE);
    ipx_socket_number_bytes(to.socket);
    // Seven bytes are too few for the header, whose second port starts at offset 4 and takes four
    // bytes.
    const uint8_t short_one[7] = {0, 0, 0, 4, 0, 0, 0};
    ASSERT_EQ(ipx_endpoint_send(peer, short_one, sizeof short_one, to), 7);
    // No channel is open on port 5, so this must not turn up on port 4.
    peer_sends(5, "nobody");
    const std::vector<uint8_t> too_long(IPX_MAX_DATA, 0);
    std::vector<uint8_t> long_one = too_long;
    // Addressed to the open port, so that only the length can be the reason for dropping it.
    ipx_put_port(long_one.data(), 4);
    ASSERT_EQ(ipx_endpoint_send(peer, long_one.data(), int(long_one.size()), to),
              int(long_one.size()));
    // Sent last on purpose: when the first receive returns this empty packet, the three datagrams
    // before it have been dropped.
    peer_sends(4, "");
    ASSERT_TRUE(wait_for(channel));
    char buffer[8];
    EXPECT_EQ(channel_receive(channel, buffer, sizeof buffer, nullptr), 0);  // the empty one
    EXPECT_EQ(channel_query(channel), 0);
    channel_close(channel);
}

// Start-up without the fixture's running driver.
TEST(IpxDriverInit, AnswersWhatKeptTheSocketFromWorking)
{
    const Ipx_settings_copy saved;
    struct Row {
        const char* name;
        const char* broadcast;
        const char* address;  // the "address" setting
        int result;
        const char* bound;  // network and node after init, none for the local node
    };
    const Row rows[] = {
        {"any", "127.255.255.255", "00000000/000000000000", 0, nullptr},
        {"given", "127.255.255.255", "0000000A/02AABBCCDDEE", 0, "0000000A/02AABBCCDDEE"},
        {"broadcast node", "127.255.255.255", "00000000/*", 3, nullptr},
        {"no segment", "127.0.0.256", "00000000/000000000000", 1, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ipx_udp_port = free_udp_port();
        std::strcpy(ipx_udp_broadcast, row.broadcast);
        ASSERT_EQ(ipx_parse_address(row.address, &ipx_local_address, nullptr), 0);
        ASSERT_EQ(ipx_win_driver.init(), row.result);
        if (row.result != 0)
            continue;
        char text[IPX_ADDRESS_TEXT_SIZE];
        ipx_format_address(text, ipx_local_address, 0);
        if (row.bound) {
            EXPECT_EQ(std::string(text), std::string(row.bound) + ":0");
        } else {
            EXPECT_EQ(std::memcmp(ipx_local_address.node, ipx_local_node(), IPX_NODE_SIZE), 0);
        }
        ipx_win_driver.exit();
    }
    saved.restore();
}

}  // namespace
