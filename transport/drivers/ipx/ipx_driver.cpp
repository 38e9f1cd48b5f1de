// The IPX driver: one shared socket on the IPX segment, multiplexed over
// numbered transport ports.
#include <poll.h>

#include <cstring>
#include <new>

#include "transport/channel.h"
#include "transport/drivers/builtin_drivers.h"
#include "transport/drivers/ipx/ipx_config.h"
#include "transport/drivers/ipx/ipx_ports.h"
#include "transport/drivers/ipx/ipx_pump.h"
#include "transport/drivers/ipx/ipx_settings.h"

namespace {

struct Ipx_channel {
    int32_t port;
    uint8_t header[IPX_HEADER_SIZE];
    Ipx_socket_address target;
};

Ipx_channel* data_of(Channel* channel) { return static_cast<Ipx_channel*>(channel->data); }

Ipx_endpoint* open_endpoint() { return ipx_endpoint_open(ipx_udp_port, ipx_udp_broadcast); }

int ipx_detect()
{
    if (ipx_disabled)
        return 0;
    Ipx_endpoint* probe = open_endpoint();
    if (!probe)
        return 0;
    ipx_endpoint_close(probe);
    return 2;
}

int ipx_init()
{
    Ipx_endpoint* endpoint = open_endpoint();
    if (!endpoint)
        return 1;
    if (ipx_endpoint_set_nonblocking(endpoint) != 0) {
        ipx_endpoint_close(endpoint);
        return 2;
    }
    Ipx_socket_address local{};
    std::memcpy(local.network, ipx_local_address.network, IPX_NETWORK_SIZE);
    std::memcpy(local.node, ipx_local_address.node, IPX_NODE_SIZE);
    ipx_socket_number_bytes(local.socket);
    Ipx_socket_address bound{};
    if (ipx_endpoint_bind(endpoint, local) != 0 ||
        ipx_endpoint_bound_address(endpoint, &bound) != 0) {
        ipx_endpoint_close(endpoint);
        return 3;
    }
    std::memcpy(ipx_local_address.network, bound.network, IPX_NETWORK_SIZE);
    std::memcpy(ipx_local_address.node, bound.node, IPX_NODE_SIZE);
    ipx_shared_socket = endpoint;
    return 0;
}

int ipx_exit()
{
    ipx_endpoint_close(ipx_shared_socket);
    ipx_shared_socket = nullptr;
    return 0;
}

// The transport port a local address text asks for, and whether it may
// share an open one.
int32_t requested_port(const char* text, int* share)
{
    *share = ipx_forceport;
    if (!text)
        return 0;
    int32_t port = ipx_default_port;
    if (*text == '+' || *text == '-')
        *share = *text++ == '+';
    if (*text)
        ipx_parse_address(text, nullptr, &port);
    return port;
}

int ipx_init_channel(Channel* channel, const char* local_address)
{
    int share = 0;
    int32_t port = requested_port(local_address, &share);
    auto* data = new (std::nothrow) Ipx_channel{};
    if (!data)
        return 1;
    if (port == 0)
        port = ipx_free_port_number();
    if (ipx_get_port(port, share) != 0) {
        delete data;
        return 2;
    }
    data->port = port;
    ipx_put_port(data->header + 4, port);
    ipx_socket_number_bytes(data->target.socket);
    ipx_format_address(channel->local_address, ipx_local_address, port);
    channel->data = data;
    return 0;
}

int ipx_destroy_channel(Channel* channel)
{
    Ipx_channel* data = data_of(channel);
    if (!data)
        return 0;
    ipx_release_port(data->port);
    delete data;
    channel->data = nullptr;
    return 0;
}

int ipx_update_target(Channel* channel)
{
    Ipx_address address{};
    int32_t port = 0;
    if (ipx_parse_address(channel->target_address, &address, &port) != 0)
        return 1;
    if (port == 0)
        port = ipx_default_port;
    Ipx_channel* data = data_of(channel);
    std::memcpy(data->target.network, address.network, IPX_NETWORK_SIZE);
    std::memcpy(data->target.node, address.node, IPX_NODE_SIZE);
    ipx_put_port(data->header, port);
    return 0;
}

int ipx_send_datagram(Channel* channel, const void* bytes, int32_t length)
{
    if (length < 0 || length > IPX_PACKET_BUFFER_SIZE - IPX_HEADER_SIZE || !ipx_shared_socket)
        return 1;
    Ipx_channel* data = data_of(channel);
    std::memcpy(ipx_packet_buffer, data->header, IPX_HEADER_SIZE);
    if (length > 0)
        std::memcpy(ipx_packet_buffer + IPX_HEADER_SIZE, bytes, length);
    const int sent = ipx_endpoint_send(ipx_shared_socket, ipx_packet_buffer,
                                       length + IPX_HEADER_SIZE, data->target);
    return sent < 0 ? 1 : 0;
}

int ipx_receive_datagram(Channel* channel, void* buffer, int32_t capacity, char* sender)
{
    ipx_pump();
    Ipx_port* port = ipx_find_port(data_of(channel)->port);
    Ipx_packet* packet = port ? ipx_port_oldest(port) : nullptr;
    if (!packet)
        return -1;
    const int32_t copied =
        packet->length < capacity ? packet->length : (capacity > 0 ? capacity : 0);
    if (copied > 0)
        std::memcpy(buffer, packet->data, copied);
    if (sender) {
        Ipx_address from{};
        std::memcpy(from.network, packet->network, IPX_NETWORK_SIZE);
        std::memcpy(from.node, packet->node, IPX_NODE_SIZE);
        ipx_format_address(sender, from, packet->sender_port);
    }
    ipx_port_drop_oldest(port);
    return copied;
}

int ipx_query_datagram(Channel* channel)
{
    ipx_pump();
    Ipx_port* port = ipx_find_port(data_of(channel)->port);
    return port && port->count > 0 ? 1 : 0;
}

// Every channel shares the one socket: what arrives for any of them is
// sorted into its queue by the pump.
int ipx_wait_datagrams(Channel* const* channels, int32_t count, int32_t limit_ms)
{
    if (channels_any_waiting(channels, count))
        return 1;
    if (!ipx_shared_socket) {
        poll(nullptr, 0, limit_ms);  // nothing can come
        return 0;
    }
    if (!ipx_endpoint_wait(ipx_shared_socket, limit_ms))
        return 0;
    return channels_any_waiting(channels, count) ? 1 : 0;
}

}  // namespace

Driver ipx_win_driver = {
    "IPX in Windows",
    "IPX driver",
    CLASS_IPX,
    ipx_detect,
    ipx_init,
    ipx_exit,
    nullptr,
    nullptr,
    ipx_init_channel,
    ipx_destroy_channel,
    ipx_update_target,
    ipx_send_datagram,
    ipx_receive_datagram,
    ipx_query_datagram,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ipx_load_config,
    nullptr,
    nullptr,
    ipx_wait_datagrams,
};
