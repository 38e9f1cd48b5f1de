// The Internet driver: each channel is one non-blocking UDP/IPv4 socket; its
// conns are the reliable layer's.
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "transport/channel.h"
#include "transport/drivers/builtin_drivers.h"
#include "transport/drivers/internet/inet_address.h"
#include "transport/drivers/internet/inet_channel.h"
#include "transport/drivers/internet/inet_prepare.h"
#include "transport/drivers/internet/inet_settings.h"
#include "transport/drivers/internet/udp_socket.h"
#include "transport/local_networks.h"

namespace {

// The record exists from a successful inet_init_channel until inet_destroy_channel; the functions
// that send, receive, query or wait use it without a null check.
Inet_channel* inet_data(Channel* channel) { return static_cast<Inet_channel*>(channel->data); }

int inet_detect()
{
    // The setting is looked at first, so a disabled driver does not even open the probe socket.
    if (inet_disabled)
        return 0;
    // Sockets are always there to start; whether one can be made is the test.
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe < 0)
        return 0;
    close(probe);
    return 2;
}

// Nothing is shared by the whole driver here; sockets are opened and closed with their channels.
int inet_init() { return 0; }
int inet_exit() { return 0; }

sockaddr_in socket_address(uint32_t host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = host;
    // Only the port is converted, since the host already comes in network byte order from the
    // address parser.
    a.sin_port = htons(uint16_t(port));
    return a;
}

// 0; 1 no memory; 2 no socket; 3 not non-blocking; 4 not bound.
int inet_open_socket(Channel* channel, uint32_t host, int port, bool share)
{
    auto* data = new (std::nothrow) Inet_channel{};
    if (!data)
        return 1;
    sockaddr_in bound{};
    const int result = udp_socket_open(socket_address(host, port), share, &data->sock, &bound);
    if (result != UDP_OPEN_OK) {
        // The channel has not been touched yet, so the record is freed here and the reason is
        // passed up unchanged.
        delete data;
        return result;
    }
    channel->data = data;
    // Written from the address the socket was really bound to, which tells the port even when 0
    // was asked for.
    inet_format_address(channel->local_address, bound);
    return 0;
}

int inet_init_channel(Channel* channel, const char* local_address)
{
    // A null address asks for any host and port 0, unshared whatever inet_forceport says; an empty
    // text goes on below and gets inet_default_port instead.
    if (!local_address)
        return inet_open_socket(channel, 0, 0, false);
    bool share = inet_forceport != 0;
    // A leading sign overrides inet_forceport and is removed before parsing: "+:5000" shares port
    // 5000 on any host, "-:5000" does not share it.
    if (*local_address == '+' || *local_address == '-')
        share = *local_address++ == '+';
    uint32_t host = 0;
    int port = 0;
    if (*local_address && inet_split_address(local_address, &host, &port) != 0)
        return 1;
    return inet_open_socket(channel, host, port ? port : inet_default_port, share);
}

int inet_destroy_channel(Channel* channel)
{
    if (Inet_channel* data = inet_data(channel)) {
        udp_socket_close(data->sock);
        delete data;
        // Cleared so that a second call finds no record and neither closes the socket nor frees
        // the memory twice.
        channel->data = nullptr;
    }
    return 0;
}

int inet_update_target(Channel* channel)
{
    Inet_channel* data = inet_data(channel);
    uint32_t host = 0;
    int port = 0;
    // Every refusal returns before the record is written, so the earlier target stays in force.
    if (inet_split_address(channel->target_address, &host, &port) != 0)
        return 1;
    // A subnet's broadcast address, as "*", is sent only by a socket allowed to.
    if ((host == INET_BROADCAST || is_local_broadcast(host)) &&
        udp_socket_enable_broadcast(data->sock) != 0)
        return 1;
    data->target = socket_address(host, port ? port : inet_default_port);
    data->target_length = sizeof data->target;
    return 0;
}

// 255.255.255.255 leaves only by the default route; a LAN without a gateway
// is reached by its own broadcast address.  Sent when any copy went out;
// When none went out, errno holds the reason the first did not.
int send_to_every_network(int sock, sockaddr_in to, const void* bytes, size_t length)
{
    bool sent = udp_socket_send(sock, to, bytes, length) == 0;
    // Saved at once, because the sends below may overwrite errno.
    const int first_error = errno;
    for (const Local_network& network : local_networks()) {
        if (network.loopback || network.broadcast == 0)
            continue;
        // The target was passed by value, so only this copy changes; its port stays the same for
        // each network.
        to.sin_addr.s_addr = network.broadcast;
        // The send stands left of the "or" so that it runs for each network; with "sent" first,
        // one success would skip all the rest.
        sent = udp_socket_send(sock, to, bytes, length) == 0 || sent;
    }
    errno = first_error;
    return sent ? 0 : 1;
}

int inet_send_datagram(Channel* channel, const void* bytes, int32_t length)
{
    // Refused before the cast to size_t, which would turn -1 into a huge length.
    if (length < 0)
        return 1;
    const Inet_channel* data = inet_data(channel);
    // Only the all-ones address is spread over the networks; a single subnet's broadcast address
    // goes out as one datagram.
    if (data->target.sin_addr.s_addr == INET_BROADCAST)
        return send_to_every_network(data->sock, data->target, bytes, size_t(length));
    return udp_socket_send(data->sock, data->target, bytes, size_t(length)) == 0 ? 0 : 1;
}

int inet_receive_datagram(Channel* channel, void* buffer, int32_t capacity, char* sender)
{
    sockaddr_in from{};
    // A negative capacity counts as no room, as the cast would otherwise make it enormous.
    const int length = udp_socket_receive(inet_data(channel)->sock, buffer,
                                          capacity > 0 ? size_t(capacity) : 0, &from);
    // The sender's text is written only when bytes arrived, so on 0 or an error the caller's
    // buffer keeps its old content; it must hold 128 bytes.
    if (length > 0 && sender)
        inet_format_address(sender, from);
    return length;
}

int inet_query_datagram(Channel* channel)
{
    return udp_socket_readable(inet_data(channel)->sock) ? 1 : 0;
}

int inet_wait_datagrams(Channel* const* channels, int32_t count, int32_t limit_ms)
{
    // The sockets are gathered afresh on each call, so channels opened or closed in between need
    // no bookkeeping here.
    std::vector<int> sockets;
    for (int32_t i = 0; i < count; ++i)
        sockets.push_back(inet_data(channels[i])->sock);
    return udp_sockets_wait(sockets.data(), sockets.size(), limit_ms) ? 1 : 0;
}

}  // namespace

// clang-format off
Driver winsock_win_driver = {
    "Winsock from Windows", "Internet driver", CLASS_INTERNET,
    inet_detect, inet_init, inet_exit, inet_prepare_address, inet_poll_prepare_address,
    inet_init_channel, inet_destroy_channel, inet_update_target, inet_send_datagram,
    inet_receive_datagram, inet_query_datagram,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    inet_load_config, nullptr, nullptr,
    inet_wait_datagrams,
};
// clang-format on
