// The IPX driver's settings, kept for the life of the process.
#pragma once

#include <cstdint>

#include "transport/drivers/ipx/ipx_address.h"

// Transport port of address texts that name none.
extern int32_t ipx_default_port;
// The IPX socket number every copy of the program binds.
extern int32_t ipx_socket;
// Non-zero lets channels opened on an open port share it.
extern int32_t ipx_forceport;
// Network and node to bind; after init, those actually bound.
extern Ipx_address ipx_local_address;
extern int32_t ipx_disabled;

// The segment that carries IPX: its UDP port and broadcast address.
constexpr int32_t IPX_DEFAULT_UDP_PORT = 24786;
constexpr int IPX_BROADCAST_TEXT_SIZE = 16;  // a dotted IPv4 address and NUL
extern int32_t ipx_udp_port;
extern char ipx_udp_broadcast[IPX_BROADCAST_TEXT_SIZE];

// The two socket-number bytes of every IPX socket address the driver uses:
// the low 16 bits of ipx_socket, least significant byte first.
void ipx_socket_number_bytes(uint8_t bytes[2]);
