/*
 * Lists the IPv4 networks of the interfaces that are up, querying the system anew on each call,
 * and tests an address against their broadcast addresses.
 */
#include "transport/local_networks.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {
uint32_t ipv4_of(const sockaddr* address)
{
    return address != nullptr && address->sa_family == AF_INET
               ? reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr
               : 0;
}

// The system keeps the all-ones address of a subnet as its broadcast even
// where none was configured; a /31 or /32 has none.
uint32_t broadcast_of(const ifaddrs& entry)
{
    const uint32_t given = (entry.ifa_flags & IFF_BROADCAST) ? ipv4_of(entry.ifa_broadaddr) : 0;
    if (given != 0)
        return given;
    // Worked out in host byte order: a /24 has the mask 0xFFFFFF00, so host 20 gets the broadcast
    // host 255. Without its lowest bit ~mask is 0 for a /31 (it was 1) and for a /32 (it was 0).
    const uint32_t mask = ntohl(ipv4_of(entry.ifa_netmask));
    if (mask == 0 || (~mask & 0xFFFFFFFEu) == 0)
        return 0;
    return htonl(ntohl(ipv4_of(entry.ifa_addr)) | ~mask);
}
}  // namespace

std::vector<Local_network> local_networks()
{
    std::vector<Local_network> networks;
    ifaddrs* entries = nullptr;
    if (getifaddrs(&entries) != 0)
        return networks;
    for (const ifaddrs* entry = entries; entry != nullptr; entry = entry->ifa_next) {
        // ipv4_of answers 0 for a missing address or another family, so IPv6 entries drop out
        // here.
        if ((entry->ifa_flags & IFF_UP) == 0 || ipv4_of(entry->ifa_addr) == 0)
            continue;
        networks.push_back({ipv4_of(entry->ifa_addr), broadcast_of(*entry),
                            (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(entries);
    return networks;
}

bool is_local_broadcast(uint32_t address)
{
    // 0 marks a network without a broadcast address and would otherwise match it.
    if (address == 0)
        return false;
    for (const Local_network& network : local_networks())
        if (network.broadcast == address)
            return true;
    return false;
}
