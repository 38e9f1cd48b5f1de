#include "transport/drivers/ipx/ipx_frame.h"

#include <cstring>

namespace {

// Tells our frames from anything else that reaches the UDP port.
constexpr uint8_t frame_magic[4] = {'C', '3', 'I', 'X'};

constexpr int socket_address_size = IPX_NETWORK_SIZE + IPX_NODE_SIZE + 2;

uint8_t* put_address(uint8_t* out, const Ipx_socket_address& address)
{
    std::memcpy(out, address.network, IPX_NETWORK_SIZE);
    std::memcpy(out + IPX_NETWORK_SIZE, address.node, IPX_NODE_SIZE);
    std::memcpy(out + IPX_NETWORK_SIZE + IPX_NODE_SIZE, address.socket, 2);
    return out + socket_address_size;
}

const uint8_t* get_address(const uint8_t* in, Ipx_socket_address* address)
{
    std::memcpy(address->network, in, IPX_NETWORK_SIZE);
    std::memcpy(address->node, in + IPX_NETWORK_SIZE, IPX_NODE_SIZE);
    std::memcpy(address->socket, in + IPX_NETWORK_SIZE + IPX_NODE_SIZE, 2);
    return in + socket_address_size;
}

bool same_node(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, IPX_NODE_SIZE) == 0; }

}  // namespace

static_assert(sizeof frame_magic + 2 * socket_address_size == IPX_FRAME_HEADER_SIZE);

int ipx_frame_encode(uint8_t* out, const Ipx_socket_address& destination,
                     const Ipx_socket_address& source, const void* data, int length)
{
    std::memcpy(out, frame_magic, sizeof frame_magic);
    uint8_t* at = put_address(out + sizeof frame_magic, destination);
    at = put_address(at, source);
    if (length > 0)
        std::memcpy(at, data, length);
    return IPX_FRAME_HEADER_SIZE + length;
}

bool ipx_frame_decode(const uint8_t* bytes, size_t size, Ipx_frame* frame)
{
    if (size < size_t(IPX_FRAME_HEADER_SIZE) || size > size_t(IPX_FRAME_MAX_SIZE))
        return false;
    if (std::memcmp(bytes, frame_magic, sizeof frame_magic) != 0)
        return false;
    const uint8_t* at = get_address(bytes + sizeof frame_magic, &frame->destination);
    at = get_address(at, &frame->source);
    // Nobody sends from the broadcast node.
    if (ipx_node_is_broadcast(frame->source.node))
        return false;
    frame->data = at;
    frame->length = int(size) - IPX_FRAME_HEADER_SIZE;
    return true;
}

bool ipx_frame_is_for(const Ipx_frame& frame, const Ipx_socket_address& own)
{
    if (std::memcmp(frame.destination.socket, own.socket, 2) != 0)
        return false;
    if (ipx_node_is_broadcast(frame.destination.node))
        return !same_node(frame.source.node, own.node);
    return same_node(frame.destination.node, own.node);
}

int ipx_frame_deliver(const Ipx_frame& frame, void* buffer, int capacity,
                      Ipx_socket_address* sender)
{
    if (frame.length > capacity)
        return -1;
    if (frame.length > 0)
        std::memcpy(buffer, frame.data, frame.length);
    if (sender)
        *sender = frame.source;
    return frame.length;
}
