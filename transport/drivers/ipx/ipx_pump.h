// The IPX driver's one shared socket, and the sorting of what arrives on it
// into the transport ports' queues.
#pragma once

#include <cstdint>

#include "transport/drivers/ipx/ipx_segment.h"

// Transport ports in front of every payload: destination, then source.
constexpr int IPX_HEADER_SIZE = 8;
constexpr int IPX_PACKET_BUFFER_SIZE = IPX_HEADER_SIZE + 512;
// Datagrams taken off the socket in one pump at most, so that a flood
// cannot hold a call for ever; the rest waits for the next pump.
constexpr int IPX_PUMP_LIMIT = 256;

extern Ipx_endpoint* ipx_shared_socket;
extern uint8_t ipx_packet_buffer[IPX_PACKET_BUFFER_SIZE];

// One received datagram into the queue of its destination port; dropped
// when it is shorter than the header, nobody has that port open, or its
// queue is full.
void ipx_sort_datagram(const uint8_t* bytes, int length, const Ipx_socket_address& sender);
void ipx_pump();

void ipx_put_port(uint8_t* bytes, int32_t port);
int32_t ipx_get_port_field(const uint8_t* bytes);
