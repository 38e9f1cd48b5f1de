// How one IPX datagram travels inside one UDP datagram on the shared
// segment: a header naming both IPX socket addresses, then the data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transport/drivers/ipx/ipx_address.h"

// Data bytes one IPX datagram may carry.
constexpr int IPX_MAX_DATA = 546;
constexpr int IPX_FRAME_HEADER_SIZE = 28;
constexpr int IPX_FRAME_MAX_SIZE = IPX_FRAME_HEADER_SIZE + IPX_MAX_DATA;

// An IPX socket address; the socket number is kept as its two bytes.
struct Ipx_socket_address {
    uint8_t network[IPX_NETWORK_SIZE];
    uint8_t node[IPX_NODE_SIZE];
    uint8_t socket[2];
};

struct Ipx_frame {
    Ipx_socket_address destination;
    Ipx_socket_address source;
    const uint8_t* data;  // inside the decoded bytes
    int length;
};

// `out` holds IPX_FRAME_HEADER_SIZE + length bytes; answers the size.
int ipx_frame_encode(uint8_t* out, const Ipx_socket_address& destination,
                     const Ipx_socket_address& source, const void* data, int length);
// False for anything that is not one whole frame.
bool ipx_frame_decode(const uint8_t* bytes, size_t size, Ipx_frame* frame);
// Whether the endpoint bound to `own` takes the frame: its socket number,
// its node or the broadcast node, and not a broadcast it sent itself.
bool ipx_frame_is_for(const Ipx_frame& frame, const Ipx_socket_address& own);
// Copies the data out as a receive does: its length, or -1 when it is
// longer than `capacity`.
int ipx_frame_deliver(const Ipx_frame& frame, void* buffer, int capacity,
                      Ipx_socket_address* sender);
