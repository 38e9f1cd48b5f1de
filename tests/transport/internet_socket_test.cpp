#include "transport/drivers/internet/udp_socket.h"

#include "internet_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(int port) { return loopback_address(port); }

// Waits (boundedly) for a datagram sent on loopback to arrive.
bool wait_readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 10000) > 0;
}

struct Socket_pair : testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(udp_socket_open(loopback(0), false, &a, &a_at), UDP_OPEN_OK);
        ASSERT_EQ(udp_socket_open(loopback(0), false, &b, &b_at), UDP_OPEN_OK);
    }
    void TearDown() override
    {
        udp_socket_close(a);
        udp_socket_close(b);
    }
    int a = -1, b = -1;
    sockaddr_in a_at{}, b_at{};
};

TEST_F(Socket_pair, IsNonBlockingAndReportsTheSystemsPort)
{
    EXPECT_NE(fcntl(a, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(ntohs(a_at.sin_port), 0);
    EXPECT_NE(a_at.sin_port, b_at.sin_port);
}

TEST_F(Socket_pair, NothingWaitingIsZeroAndNotReadable)
{
    char buffer[16];
    sockaddr_in from{};
    EXPECT_FALSE(udp_socket_readable(b));
    EXPECT_EQ(udp_socket_receive(b, buffer, sizeof buffer, &from), 0);
}

TEST_F(Socket_pair, CarriesADatagramWithItsSender)
{
    ASSERT_EQ(udp_socket_send(a, b_at, "hello", 5), 0);
    ASSERT_TRUE(wait_readable(b));
    EXPECT_TRUE(udp_socket_readable(b));
    char buffer[16];
    sockaddr_in from{};
    EXPECT_EQ(udp_socket_receive(b, buffer, sizeof buffer, &from), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(from.sin_port, a_at.sin_port);
    EXPECT_FALSE(udp_socket_readable(b));
}

TEST_F(Socket_pair, ADatagramLongerThanTheBufferFailsAndIsGone)
{
    // One byte over is the case the system would otherwise cut silently.
    const size_t lengths[] = {13, 20};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        const char bytes[20] = "connect";
        ASSERT_EQ(udp_socket_send(a, b_at, bytes, length), 0);
        ASSERT_TRUE(wait_readable(b));
        char buffer[12];
        sockaddr_in from{};
        EXPECT_EQ(udp_socket_receive(b, buffer, sizeof buffer, &from), -1);
        EXPECT_EQ(udp_socket_receive(b, buffer, sizeof buffer, &from), 0);
    }
    ASSERT_EQ(udp_socket_send(a, b_at, "twelve bytes", 12), 0);
    ASSERT_TRUE(wait_readable(b));
    char buffer[12];
    sockaddr_in from{};
    EXPECT_EQ(udp_socket_receive(b, buffer, sizeof buffer, &from), 12);
}

TEST(Udp_socket, ATakenPortIsSharedOnlyWhenEverySocketAsks)
{
    int first, second;
    sockaddr_in first_at{}, second_at{};
    ASSERT_EQ(udp_socket_open(loopback(0), true, &first, &first_at), UDP_OPEN_OK);
    const int port = ntohs(first_at.sin_port);
    EXPECT_EQ(udp_socket_open(loopback(port), false, &second, &second_at), UDP_OPEN_NO_BIND);
    ASSERT_EQ(udp_socket_open(loopback(port), true, &second, &second_at), UDP_OPEN_OK);
    EXPECT_EQ(second_at.sin_port, first_at.sin_port);
    udp_socket_close(second);
    udp_socket_close(first);

    ASSERT_EQ(udp_socket_open(loopback(0), false, &first, &first_at), UDP_OPEN_OK);
    EXPECT_EQ(udp_socket_open(loopback(ntohs(first_at.sin_port)), true, &second, &second_at),
              UDP_OPEN_NO_BIND);
    udp_socket_close(first);
}

TEST(Udp_socket, AFailedBindLeavesNoDescriptorOpen)
{
    int first;
    sockaddr_in first_at{};
    ASSERT_EQ(udp_socket_open(loopback(0), false, &first, &first_at), UDP_OPEN_OK);
    const int sockets = open_sockets();
    int second = -1;
    sockaddr_in second_at{};
    EXPECT_EQ(udp_socket_open(first_at, false, &second, &second_at), UDP_OPEN_NO_BIND);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(open_sockets(), sockets);
    udp_socket_close(first);
}

TEST(Udp_socket, BroadcastCanBeSwitchedOn)
{
    int s;
    sockaddr_in at{};
    ASSERT_EQ(udp_socket_open(loopback(0), false, &s, &at), UDP_OPEN_OK);
    ASSERT_EQ(udp_socket_enable_broadcast(s), 0);
    int on = 0;
    socklen_t length = sizeof on;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, &length), 0);
    EXPECT_NE(on, 0);
    udp_socket_close(s);
}

}  // namespace
