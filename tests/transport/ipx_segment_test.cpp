#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "transport/drivers/ipx/ipx_segment.h"
#include "transport/support/held_port.h"

namespace {

constexpr uint8_t game_socket[2] = {0xD1, 0x60};

// Builds an address on network zero: address_of(3) has node 02 00 00 00 00 03 and, unless told
// otherwise, game_socket.
Ipx_socket_address address_of(uint8_t last_node_byte, const uint8_t socket[2] = game_socket)
{
    // Zeroing keeps the network field at 0 and lets whole addresses be compared with memcmp later.
    Ipx_socket_address address{};
    const uint8_t node[IPX_NODE_SIZE] = {0x02, 0, 0, 0, 0, last_node_byte};
    std::memcpy(address.node, node, IPX_NODE_SIZE);
    std::memcpy(address.socket, socket, 2);
    return address;
}

Ipx_socket_address broadcast_address()
{
    // The 0 passed here does not matter, since all six node bytes are overwritten; only the
    // network and socket are kept.
    Ipx_socket_address address = address_of(0);
    std::memset(address.node, 0xFF, IPX_NODE_SIZE);
    return address;
}

// Generous: loopback delivery is quick, but the machine may be busy.
bool wait_readable(Ipx_endpoint* endpoint)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Readability is asked before the clock is, so at least one check is made however late the
    // thread runs.
    while (!ipx_endpoint_readable(endpoint)) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Failures come back as bracketed texts, so a comparison that fails prints the cause. An empty
// datagram gives an empty string and stays distinct from both.
std::string receive_text(Ipx_endpoint* endpoint, Ipx_socket_address* sender = nullptr)
{
    if (!wait_readable(endpoint))
        return "(nothing)";
    // Room for the largest datagram, because one longer than the buffer is lost with a result of
    // -1.
    char buffer[IPX_MAX_DATA];
    const int length = ipx_endpoint_receive(endpoint, buffer, sizeof buffer, sender);
    return length < 0 ? "(failed)" : std::string(buffer, length);
}

// Passes on the result of the send: the number of data bytes, 4 for "to b", or -1 when it is
// refused.
int send_text(Ipx_endpoint* endpoint, const std::string& text, const Ipx_socket_address& to)
{
    return ipx_endpoint_send(endpoint, text.data(), int(text.size()), to);
}

class IpxSegment : public testing::Test {
protected:
    // Uses EXPECT because a fatal ASSERT cannot return from a function with a result. Callers get
    // nullptr only when the open itself failed.
    Ipx_endpoint* open_bound(const Ipx_socket_address& address)
    {
        Ipx_endpoint* endpoint = ipx_endpoint_open(udp_port, "127.255.255.255");
        EXPECT_NE(endpoint, nullptr);
        if (!endpoint)
            return nullptr;
        EXPECT_EQ(ipx_endpoint_set_nonblocking(endpoint), 0);
        EXPECT_EQ(ipx_endpoint_bind(endpoint, address), 0);
        // Reached even if the bind failed, so TearDown closes the endpoint in that case too.
        endpoints.push_back(endpoint);
        return endpoint;
    }

    // A raw UDP datagram onto the segment, as a stranger could send it.
    void inject(const std::vector<uint8_t>& bytes)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(udp_port));
        inet_pton(AF_INET, "127.255.255.255", &to.sin_addr);
        EXPECT_EQ(
            sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            ssize_t(bytes.size()));
        close(fd);
    }

    void TearDown() override
    {
        // Runs after a failed ASSERT as well, so tests need no closing code of their own.
        for (Ipx_endpoint* endpoint : endpoints)
            ipx_endpoint_close(endpoint);
    }

    int udp_port = free_udp_port();
    std::vector<Ipx_endpoint*> endpoints;
};

TEST_F(IpxSegment, BindingAnyTakesNetworkZeroAndTheLocalNode)
{
    Ipx_endpoint* endpoint = ipx_endpoint_open(udp_port, "127.255.255.255");
    ASSERT_NE(endpoint, nullptr);
    endpoints.push_back(endpoint);
    Ipx_socket_address bound;
    // Before a bind there is no address to report, and bound is not read until the call at the end
    // of the bind succeeds.
    EXPECT_EQ(ipx_endpoint_bound_address(endpoint, &bound), -1);

    Ipx_socket_address any{};
    std::memcpy(any.socket, game_socket, 2);
    // A zero node asks for the local node; the socket number is taken as given.
    ASSERT_EQ(ipx_endpoint_bind(endpoint, any), 0);
    ASSERT_EQ(ipx_endpoint_bound_address(endpoint, &bound), 0);
    EXPECT_EQ(std::memcmp(bound.network, "\0\0\0\0", IPX_NETWORK_SIZE), 0);
    EXPECT_EQ(std::memcmp(bound.node, ipx_local_node(), IPX_NODE_SIZE), 0);
    EXPECT_EQ(bound.node[0], 0x02);
    EXPECT_EQ(std::memcmp(bound.socket, game_socket, 2), 0);
    // An endpoint can be bound only once, even to the same address.
    EXPECT_EQ(ipx_endpoint_bind(endpoint, any), -1);
}

TEST_F(IpxSegment, RefusesWhatCannotWork)
{
    EXPECT_EQ(ipx_endpoint_open(udp_port, "not an address"), nullptr);
    // Ports 0 and 65536 lie just outside the usable range of 1 to 65535.
    EXPECT_EQ(ipx_endpoint_open(0, "127.255.255.255"), nullptr);
    EXPECT_EQ(ipx_endpoint_open(65536, "127.255.255.255"), nullptr);

    Ipx_endpoint* endpoint = ipx_endpoint_open(udp_port, "127.255.255.255");
    ASSERT_NE(endpoint, nullptr);
    endpoints.push_back(endpoint);
    EXPECT_EQ(send_text(endpoint, "unbound", address_of(1)), -1);
    // A refused bind leaves the endpoint unbound, which is why the next bind can still succeed.
    EXPECT_EQ(ipx_endpoint_bind(endpoint, broadcast_address()), -1);
    ASSERT_EQ(ipx_endpoint_bind(endpoint, address_of(1)), 0);
    // One byte over the limit, so the same buffer serves for the refused length and for the
    // largest accepted one.
    const std::vector<uint8_t> too_long(IPX_MAX_DATA + 1);
    EXPECT_EQ(ipx_endpoint_send(endpoint, too_long.data(), IPX_MAX_DATA + 1, address_of(2)), -1);
    EXPECT_EQ(ipx_endpoint_send(endpoint, too_long.data(), IPX_MAX_DATA, address_of(2)),
              IPX_MAX_DATA);
}

TEST_F(IpxSegment, ADatagramReachesOnlyItsNodeWithTheSender)
{
    Ipx_endpoint* a = open_bound(address_of(1));
    Ipx_endpoint* b = open_bound(address_of(2));
    Ipx_endpoint* c = open_bound(address_of(3));
    ASSERT_EQ(send_text(a, "to b", address_of(2)), 4);
    ASSERT_EQ(send_text(a, "to c", address_of(3)), 4);

    Ipx_socket_address sender{};
    EXPECT_EQ(receive_text(b, &sender), "to b");
    const Ipx_socket_address from_a = address_of(1);
    EXPECT_EQ(std::memcmp(&sender, &from_a, sizeof sender), 0);
    EXPECT_EQ(receive_text(c), "to c");  // the one for b passed c by
    EXPECT_EQ(ipx_endpoint_readable(a), 0);
    EXPECT_EQ(ipx_endpoint_readable(b), 0);
    char buffer[8];
    // With nothing waiting the nonblocking endpoint answers -1 at once; 0 is kept for an empty
    // datagram.
    EXPECT_EQ(ipx_endpoint_receive(b, buffer, sizeof buffer, nullptr), -1);
}

TEST_F(IpxSegment, BroadcastsReachEveryoneButTheSender)
{
    Ipx_endpoint* a = open_bound(address_of(1));
    Ipx_endpoint* b = open_bound(address_of(2));
    Ipx_endpoint* c = open_bound(address_of(3));
    ASSERT_EQ(send_text(a, "all", broadcast_address()), 3);
    ASSERT_EQ(send_text(b, "from b", address_of(1)), 6);
    EXPECT_EQ(receive_text(b), "all");
    EXPECT_EQ(receive_text(c), "all");
    EXPECT_EQ(receive_text(a), "from b");  // its own broadcast came first and was dropped
}

TEST_F(IpxSegment, OtherSocketNumbersAreNotDelivered)
{
    const uint8_t other_socket[2] = {0x01, 0x02};
    Ipx_endpoint* a = open_bound(address_of(1));
    Ipx_endpoint* b = open_bound(address_of(2));
    // Both texts are 12 bytes long and go to the same node, so only the socket number can decide
    // which is delivered.
    ASSERT_EQ(send_text(a, "wrong socket", address_of(2, other_socket)), 12);
    ASSERT_EQ(send_text(a, "right socket", address_of(2)), 12);
    EXPECT_EQ(receive_text(b), "right socket");
}

TEST_F(IpxSegment, ADatagramLongerThanTheBufferIsLost)
{
    Ipx_endpoint* a = open_bound(address_of(1));
    Ipx_endpoint* b = open_bound(address_of(2));
    ASSERT_EQ(send_text(a, "twenty bytes of text", address_of(2)), 20);
    ASSERT_EQ(send_text(a, "next", address_of(2)), 4);
    // Needed before the short read: otherwise its -1 could just mean that nothing had arrived yet.
    ASSERT_TRUE(wait_readable(b));
    char small[10];
    // The failed read still consumes the datagram. Twenty bytes do not fit in ten, and the next
    // read gives "next", not the remaining text.
    EXPECT_EQ(ipx_endpoint_receive(b, small, sizeof small, nullptr), -1);
    EXPECT_EQ(receive_text(b), "next");
}

TEST_F(IpxSegment, MalformedDatagramsAreDropped)
{
    Ipx_endpoint* a = open_bound(address_of(1));
    Ipx_endpoint* b = open_bound(address_of(2));

    // A well-formed frame to take apart: a's own, sent to b.
    std::vector<uint8_t> frame(IPX_FRAME_HEADER_SIZE + 3);
    const Ipx_socket_address to_b = address_of(2);
    const Ipx_socket_address from_a = address_of(1);
    ipx_frame_encode(frame.data(), to_b, from_a, "abc", 3);

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});                                                       // empty
    bad.push_back(std::vector<uint8_t>(frame.begin(), frame.begin() + 27));  // short header
    bad.push_back(frame);
    bad.back()[0] ^= 0xFF;  // not our kind
    bad.push_back(frame);
    std::memset(bad.back().data() + 20, 0xFF, IPX_NODE_SIZE);  // from the broadcast node
    bad.push_back(frame);
    bad.back().resize(IPX_FRAME_MAX_SIZE + 1);  // more data than IPX carries
    bad.push_back(std::vector<uint8_t>(4000, 0x43));
    for (const auto& bytes : bad)
        inject(bytes);
    inject(frame);

    Ipx_socket_address sender{};
    EXPECT_EQ(receive_text(b, &sender), "abc");
    EXPECT_EQ(std::memcmp(&sender, &from_a, sizeof sender), 0);
    EXPECT_EQ(ipx_endpoint_readable(b), 0);
    EXPECT_EQ(ipx_endpoint_readable(a), 0);
}

TEST_F(IpxSegment, AnEmptyDatagramIsStillADatagram)
{
    Ipx_endpoint* a = open_bound(address_of(1));
    Ipx_endpoint* b = open_bound(address_of(2));
    // A null pointer is accepted together with length 0, and the result 0 is the byte count, not a
    // failure.
    ASSERT_EQ(ipx_endpoint_send(a, nullptr, 0, address_of(2)), 0);
    ASSERT_TRUE(wait_readable(b));
    char buffer[4];
    EXPECT_EQ(ipx_endpoint_receive(b, buffer, sizeof buffer, nullptr), 0);
}

}  // namespace
