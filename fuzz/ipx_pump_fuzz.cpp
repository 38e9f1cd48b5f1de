// Datagrams that reach the IPX driver's socket come from anyone on the
// segment: sorting a stream of them into the transport ports' queues must
// stay within each datagram and each queue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "transport/drivers/ipx/ipx_ports.h"
#include "transport/drivers/ipx/ipx_pump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int32_t port = 1; port <= 3; ++port)
        ipx_get_port(port, 0);
    // Each datagram: two bytes of length, then that many bytes (cut at the end).
    Ipx_socket_address sender{};
    sender.node[0] = 0x02;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t wanted = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        const size_t length = wanted < size - at ? wanted : size - at;
        std::vector<uint8_t> datagram(data + at, data + at + length);
        at += length;
        ipx_sort_datagram(datagram.data(), int(datagram.size()), sender);
        // Now and then a reader takes the oldest packet of port 2.
        if (length % 3 == 0)
            if (Ipx_port* port = ipx_find_port(2); port && ipx_port_oldest(port))
                ipx_port_drop_oldest(port);
    }
    for (int32_t number = 1; number <= 3; ++number) {
        Ipx_port* port = ipx_find_port(number);
        if (!port || port->count < 0 || port->count > IPX_QUEUE_SLOTS)
            std::abort();
        while (Ipx_packet* packet = ipx_port_oldest(port)) {
            if (packet->length < 0 || packet->length > IPX_PAYLOAD_SIZE)
                std::abort();
            ipx_port_drop_oldest(port);
        }
        ipx_release_port(number);
    }
    if (ipx_ports != nullptr)
        std::abort();
    return 0;
}
