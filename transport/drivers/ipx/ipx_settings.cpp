/*
 * Defines the IPX driver's settings with their starting values, and splits the socket number into
 * address bytes.
 */
#include "transport/drivers/ipx/ipx_settings.h"

int32_t ipx_default_port = 1;
int32_t ipx_socket = 24785;
int32_t ipx_forceport = 0;
Ipx_address ipx_local_address{};
int32_t ipx_disabled = 0;

int32_t ipx_udp_port = IPX_DEFAULT_UDP_PORT;
char ipx_udp_broadcast[IPX_BROADCAST_TEXT_SIZE] = "127.255.255.255";

void ipx_socket_number_bytes(uint8_t bytes[2])
{
    // The starting value 24785 is 0x60D1 and gives D1, then 60.
    bytes[0] = uint8_t(uint32_t(ipx_socket));
    bytes[1] = uint8_t(uint32_t(ipx_socket) >> 8);
}
