// The IPX driver's transport ports: every channel reads from one, and the
// datagrams of the one shared socket are sorted into their queues.
#pragma once

#include <cstdint>

#include "transport/drivers/ipx/ipx_address.h"

constexpr int IPX_QUEUE_SLOTS = 16;
constexpr int IPX_PAYLOAD_SIZE = 512;

struct Ipx_packet {
    int32_t length;
    uint8_t node[IPX_NODE_SIZE];
    uint8_t network[IPX_NETWORK_SIZE];
    int32_t sender_port;
    uint8_t data[IPX_PAYLOAD_SIZE];
};

struct Ipx_port {
    int32_t port;
    Ipx_port* next;
    int32_t references;
    Ipx_packet slots[IPX_QUEUE_SLOTS];
    int32_t read_index;  // the oldest waiting packet
    int32_t count;       // packets waiting
};

// Open ports, newest first; where the search for a free number starts.
extern Ipx_port* ipx_ports;
extern int32_t ipx_next_port;

Ipx_port* ipx_find_port(int32_t number);
// From ipx_next_port on: the first number that is not 0, not the default
// port and not open; ipx_next_port keeps it.
int32_t ipx_free_port_number();
// Shares an open port only when asked to; 0, or -1 (open and not shared, or
// no memory).
int ipx_get_port(int32_t number, int share);
void ipx_release_port(int32_t number);

// A new newest packet for the caller to fill, or none when the queue is full.
Ipx_packet* ipx_port_append(Ipx_port* port);
// The oldest packet, or none; ipx_port_drop_oldest forgets it.
Ipx_packet* ipx_port_oldest(Ipx_port* port);
void ipx_port_drop_oldest(Ipx_port* port);
