/*
 * Keeps the open ports in a linked list with a reference count each, and a port's waiting packets
 * in a fixed ring. Opening a number shares its entry or puts a new one at the head; the last
 * release unlinks and frees it. The ring is described by its oldest slot and a count, so full and
 * empty cannot be confused and every slot is usable.
 */
#include "transport/drivers/ipx/ipx_ports.h"

#include <new>

#include "transport/drivers/ipx/ipx_settings.h"

Ipx_port* ipx_ports = nullptr;
int32_t ipx_next_port = 0;

Ipx_port* ipx_find_port(int32_t number)
{
    for (Ipx_port* port = ipx_ports; port; port = port->next)
        if (port->port == number)
            return port;
    return nullptr;
}

int32_t ipx_free_port_number()
{
    int32_t number = ipx_next_port;
    // With ipx_next_port 0 and default port 1, the answer is 2. Nothing is reserved: until that
    // port is opened, the next call answers 2 again.
    while (number == 0 || number == ipx_default_port || ipx_find_port(number))
        number = int32_t(uint32_t(number) + 1);  // wraps instead of overflowing
    ipx_next_port = number;
    return number;
}

int ipx_get_port(int32_t number, int share)
{
    if (Ipx_port* open = ipx_find_port(number)) {
        if (!share)
            return -1;
        ++open->references;
        return 0;
    }
    auto* port = new (std::nothrow) Ipx_port{};
    if (!port)
        return -1;
    port->port = number;
    port->references = 1;
    port->next = ipx_ports;
    ipx_ports = port;
    return 0;
}

void ipx_release_port(int32_t number)
{
    // Walking the links instead of the ports lets the head and a middle port be unlinked by the
    // same assignment.
    for (Ipx_port** link = &ipx_ports; *link; link = &(*link)->next) {
        Ipx_port* port = *link;
        if (port->port != number)
            continue;
        if (--port->references <= 0) {
            *link = port->next;
            delete port;
        }
        return;
    }
}

Ipx_packet* ipx_port_append(Ipx_port* port)
{
    if (port->count >= IPX_QUEUE_SLOTS)
        return nullptr;
    // With read_index 14 and 3 waiting, the new packet goes to slot (14 + 3) % 16 = 1.
    Ipx_packet* slot = &port->slots[(port->read_index + port->count) % IPX_QUEUE_SLOTS];
    ++port->count;
    return slot;
}

Ipx_packet* ipx_port_oldest(Ipx_port* port)
{
    return port->count > 0 ? &port->slots[port->read_index] : nullptr;
}

void ipx_port_drop_oldest(Ipx_port* port)
{
    if (port->count <= 0)
        return;
    port->read_index = (port->read_index + 1) % IPX_QUEUE_SLOTS;
    --port->count;
}
