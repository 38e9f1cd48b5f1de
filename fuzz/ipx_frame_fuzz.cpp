// Whatever reaches the segment's UDP port is read by every endpoint on it:
// a frame must be taken apart within its own bytes, kept only when it is
// for the endpoint, and copied out within the receive buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "transport/drivers/ipx/ipx_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the receive capacity; the rest is the datagram,
    // in a block of its own so that reading past it shows.
    if (size == 0)
        return 0;
    const int capacity = data[0] * 3;
    std::vector<uint8_t> datagram(data + 1, data + size);

    Ipx_socket_address own{};
    const uint8_t node[IPX_NODE_SIZE] = {0x02, 0, 0, 0, 0, 1};
    std::memcpy(own.node, node, IPX_NODE_SIZE);
    own.socket[0] = 0xD1;
    own.socket[1] = 0x60;

    Ipx_frame frame{};
    if (!ipx_frame_decode(datagram.data(), datagram.size(), &frame))
        return 0;
    if (frame.length < 0 || frame.length > IPX_MAX_DATA ||
        frame.data + frame.length != datagram.data() + datagram.size())
        std::abort();
    if (!ipx_frame_is_for(frame, own))
        return 0;
    std::vector<uint8_t> buffer(capacity);
    Ipx_socket_address sender{};
    const int length = ipx_frame_deliver(frame, buffer.data(), capacity, &sender);
    if (length > capacity || (length < 0 && frame.length <= capacity))
        std::abort();
    return 0;
}
