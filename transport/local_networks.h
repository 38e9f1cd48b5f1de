// This host's IPv4 networks, as the system reports them when asked.
#pragma once

#include <cstdint>
#include <vector>

// Addresses in network byte order.
struct Local_network {
    uint32_t address;
    uint32_t broadcast;  // 0 when the network has none
    bool loopback;
};

// The networks of the interfaces that are up; none when the system cannot
// tell.
std::vector<Local_network> local_networks();
// Whether `address` is the broadcast address of one of them, which the
// system sends only from a socket allowed to broadcast.
bool is_local_broadcast(uint32_t address);
