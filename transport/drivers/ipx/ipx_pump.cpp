/*
 * Drains the shared socket and files each payload under the port named in the first four header
 * bytes. Sorting copies the payload into the port's ring before the next receive overwrites
 * ipx_packet_buffer, so nothing needs to stay in that buffer between calls.
 */
#include "transport/drivers/ipx/ipx_pump.h"

#include <cstring>

#include "transport/drivers/ipx/ipx_ports.h"

Ipx_endpoint* ipx_shared_socket = nullptr;
uint8_t ipx_packet_buffer[IPX_PACKET_BUFFER_SIZE];

void ipx_put_port(uint8_t* bytes, int32_t port)
{
    // Shifting an unsigned value makes negative numbers well defined. The most significant byte
    // goes first: 258 becomes 00 00 01 02.
    const uint32_t value = uint32_t(port);
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

int32_t ipx_get_port_field(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                   uint32_t(bytes[3]));
}

void ipx_sort_datagram(const uint8_t* bytes, int length, const Ipx_socket_address& sender)
{
    // The upper bound also protects the slot: 520 bytes less the 8 of the header is exactly the
    // 512 that its data holds.
    if (length < IPX_HEADER_SIZE || length > IPX_PACKET_BUFFER_SIZE)
        return;
    Ipx_port* port = ipx_find_port(ipx_get_port_field(bytes));
    if (!port)
        return;
    Ipx_packet* packet = ipx_port_append(port);
    if (!packet)
        return;
    packet->length = length - IPX_HEADER_SIZE;
    std::memcpy(packet->node, sender.node, IPX_NODE_SIZE);
    std::memcpy(packet->network, sender.network, IPX_NETWORK_SIZE);
    packet->sender_port = ipx_get_port_field(bytes + 4);
    std::memcpy(packet->data, bytes + IPX_HEADER_SIZE, packet->length);
}

void ipx_pump()
{
    // Before a successful init and after an exit there is no socket, and pumping does nothing.
    if (!ipx_shared_socket)
        return;
    for (int taken = 0; taken < IPX_PUMP_LIMIT && ipx_endpoint_readable(ipx_shared_socket);
         ++taken) {
        Ipx_socket_address sender{};
        const int length = ipx_endpoint_receive(ipx_shared_socket, ipx_packet_buffer,
                                                IPX_PACKET_BUFFER_SIZE, &sender);
        if (length < 0)
            return;
        ipx_sort_datagram(ipx_packet_buffer, length, sender);
    }
}
