/*
 * Opens a UDP socket for each endpoint, binds it and moves IPX frames through it. An endpoint is
 * opened, then bound, and only then can it send or receive. Receiving and testing for readability
 * share one path: take_next_frame discards datagrams until one is addressed to the endpoint, and
 * parks that one there as held. A readability test leaves it in place, and the next receive
 * delivers it without touching the socket.
 */
#include "transport/drivers/ipx/ipx_segment.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <random>

namespace {

// Datagrams for other endpoints looked at in one call before giving up, so
// that a busy segment cannot hold a non-blocking call for ever.
constexpr int foreign_datagram_limit = 256;

uint16_t random_word()
{
    try {
        std::random_device device;
        return uint16_t(device());
    } catch (...) {
        return uint16_t(std::time(nullptr) ^ (std::clock() << 3));
    }
}

bool is_zero(const uint8_t* bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

}  // namespace

// While held is true, frame and bytes belong to a datagram already taken off the socket.
// take_next_frame overwrites both, so its callers look at held first.
struct Ipx_endpoint {
    int socket = -1;
    sockaddr_in segment{};
    bool bound = false;
    bool nonblocking = false;
    Ipx_socket_address own{};
    // The next datagram for us, taken off the socket by a readability test.
    bool held = false;
    Ipx_frame frame{};
    uint8_t bytes[IPX_FRAME_MAX_SIZE];
};

// Built once, on the first call, so every bind without a node gets the same one for the life of
// the process. Process id 0x012345 with the random word 0xABCD gives 02 AB CD 01 23 45.
const uint8_t* ipx_local_node()
{
    static const auto node = [] {
        struct Node {
            uint8_t bytes[IPX_NODE_SIZE];
        } made;
        const uint32_t pid = uint32_t(getpid());
        const uint16_t random = random_word();
        made.bytes[0] = 0x02;
        made.bytes[1] = uint8_t(random >> 8);
        made.bytes[2] = uint8_t(random);
        made.bytes[3] = uint8_t(pid >> 16);
        made.bytes[4] = uint8_t(pid >> 8);
        made.bytes[5] = uint8_t(pid);
        return made;
    }();
    return node.bytes;
}

Ipx_endpoint* ipx_endpoint_open(int udp_port, const char* broadcast)
{
    if (udp_port <= 0 || udp_port > 65535 || !broadcast)
        return nullptr;
    sockaddr_in segment{};
    segment.sin_family = AF_INET;
    segment.sin_port = htons(uint16_t(udp_port));
    if (inet_pton(AF_INET, broadcast, &segment.sin_addr) != 1)
        return nullptr;
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0)
        return nullptr;
    const int on = 1;
    // Both options are set before the bind: without address reuse a second endpoint on this host
    // could not bind the same port, and without the broadcast option the system refuses to send to
    // a broadcast address.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        close(fd);
        return nullptr;
    }
    auto* endpoint = new (std::nothrow) Ipx_endpoint;
    if (!endpoint) {
        close(fd);
        return nullptr;
    }
    endpoint->socket = fd;
    endpoint->segment = segment;
    return endpoint;
}

int ipx_endpoint_set_nonblocking(Ipx_endpoint* endpoint)
{
    const int flags = fcntl(endpoint->socket, F_GETFL);
    if (flags < 0 || fcntl(endpoint->socket, F_SETFL, flags | O_NONBLOCK) != 0)
        return -1;
    // Kept beside the descriptor's own flag because ipx_endpoint_receive decides from it whether
    // take_next_frame may wait.
    endpoint->nonblocking = true;
    return 0;
}

int ipx_endpoint_bind(Ipx_endpoint* endpoint, const Ipx_socket_address& address)
{
    if (endpoint->bound || ipx_node_is_broadcast(address.node))
        return -1;
    Ipx_socket_address own = address;
    if (is_zero(own.node, IPX_NODE_SIZE))
        std::memcpy(own.node, ipx_local_node(), IPX_NODE_SIZE);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = endpoint->segment.sin_port;
    // Any local address: on Linux a socket bound to one interface's own address would not get the
    // segment's broadcasts.
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(endpoint->socket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
        return -1;
    // Stored only once the system has accepted the bind, so a refused endpoint still counts as
    // unbound.
    endpoint->own = own;
    endpoint->bound = true;
    return 0;
}

int ipx_endpoint_bound_address(const Ipx_endpoint* endpoint, Ipx_socket_address* address)
{
    if (!endpoint->bound)
        return -1;
    *address = endpoint->own;
    return 0;
}

// The destination travels only inside the frame; the UDP datagram itself goes to the segment
// address. The answer counts the payload, not the frame, so a caller can compare it with length.
int ipx_endpoint_send(Ipx_endpoint* endpoint, const void* data, int length,
                      const Ipx_socket_address& destination)
{
    if (!endpoint->bound || length < 0 || length > IPX_MAX_DATA)
        return -1;
    uint8_t frame[IPX_FRAME_MAX_SIZE];
    const int size = ipx_frame_encode(frame, destination, endpoint->own, data, length);
    const ssize_t sent =
        sendto(endpoint->socket, frame, size, 0,
               reinterpret_cast<const sockaddr*>(&endpoint->segment), sizeof endpoint->segment);
    return sent == size ? length : -1;
}

namespace {

// Takes datagrams off the socket until one is for us (held, true) or none
// is left.  Waits only on a blocking socket when `wait` is asked for.
bool take_next_frame(Ipx_endpoint* endpoint, bool wait)
{
    for (int looked = 0; wait || looked < foreign_datagram_limit; ++looked) {
        if (!wait) {
            pollfd readable{endpoint->socket, POLLIN, 0};
            if (poll(&readable, 1, 0) <= 0 || !(readable.revents & POLLIN))
                return false;
        }
        // MSG_TRUNC answers the whole length, so oversized datagrams show.
        const ssize_t size = recv(endpoint->socket, endpoint->bytes, sizeof endpoint->bytes,
                                  MSG_TRUNC | (wait ? 0 : MSG_DONTWAIT));
        if (size < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (size_t(size) > sizeof endpoint->bytes)
            continue;
        if (ipx_frame_decode(endpoint->bytes, size_t(size), &endpoint->frame) &&
            ipx_frame_is_for(endpoint->frame, endpoint->own)) {
            endpoint->held = true;
            return true;
        }
    }
    // Reached after 256 fruitless tries without waiting; what is still queued stays on the socket
    // for the next call.
    return false;
}

}  // namespace

int ipx_endpoint_receive(Ipx_endpoint* endpoint, void* buffer, int capacity,
                         Ipx_socket_address* sender)
{
    if (!endpoint->bound)
        return -1;
    if (!endpoint->held && !take_next_frame(endpoint, !endpoint->nonblocking))
        return -1;
    // Cleared before delivery, so a datagram too long for the buffer is gone and cannot block
    // those behind it.
    endpoint->held = false;
    return ipx_frame_deliver(endpoint->frame, buffer, capacity, sender);
}

int ipx_endpoint_readable(Ipx_endpoint* endpoint)
{
    if (!endpoint->bound)
        return 0;
    return endpoint->held || take_next_frame(endpoint, false) ? 1 : 0;
}

int ipx_endpoint_wait(Ipx_endpoint* endpoint, int limit_ms)
{
    // A held datagram has left the socket, so poll would not report it.
    if (endpoint->held)
        return 1;
    pollfd readable{endpoint->socket, POLLIN, 0};
    return poll(&readable, 1, limit_ms) > 0 ? 1 : 0;
}

void ipx_endpoint_close(Ipx_endpoint* endpoint)
{
    if (!endpoint)
        return;
    close(endpoint->socket);
    delete endpoint;
}
