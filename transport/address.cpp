#include "transport/address.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "transport/channel.h"
#include "transport/conn.h"
#include "transport/local_networks.h"
#include "transport/reliable.h"

int address_with_port(const char* first, const char* second, char* result)
{
    if (first == nullptr || second == nullptr || result == nullptr)
        return -1;
    const char* first_colon = std::strrchr(first, ':');
    const size_t host_length =
        first_colon != nullptr ? static_cast<size_t>(first_colon - first) : std::strlen(first);
    const char* second_colon = std::strrchr(second, ':');
    const char* port = second_colon != nullptr ? second_colon + 1 : second;
    const size_t port_length = std::strlen(port);
    if (host_length + 1 + port_length >= ADDRESS_SIZE)
        return -1;
    // The texts may overlap the result (a channel's own target).
    char joined[ADDRESS_SIZE];
    std::memcpy(joined, first, host_length);
    joined[host_length] = ':';
    std::memcpy(joined + host_length + 1, port, port_length + 1);
    std::memcpy(result, joined, host_length + port_length + 2);
    return 0;
}

// Only the text is built; the driver's update_target is not called.
int channel_target_with_port(const Channel* channel, const char* text, char* result)
{
    if (channel == nullptr || text == nullptr || result == nullptr)
        return -1;
    return address_with_port(channel->target_address, text, result);
}

// Refused with -1 unless connected, as the peer address counts only in that state.
int conn_peer_with_port(const Conn* conn, const char* text, char* result)
{
    if (conn == nullptr || text == nullptr || result == nullptr || conn->state != CONN_CONNECTED)
        return -1;
    return address_with_port(conn->peer_address, text, result);
}

namespace {
// has_colon tells "host:" (empty port given) from "host" (no port part), which the views alone
// cannot.
struct Split {
    std::string_view host;
    std::string_view port;
    bool has_colon;
};

Split split_at_last_colon(std::string_view text)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return {text, {}, false};
    return {text.substr(0, colon), text.substr(colon + 1), true};
}

bool all_digits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Decimal texts compare by value ("07" is port 7); others exactly.
bool same_port(std::string_view a, std::string_view b)
{
    if (all_digits(a) && all_digits(b)) {
        while (a.size() > 1 && a.front() == '0')
            a.remove_prefix(1);
        while (b.size() > 1 && b.front() == '0')
            b.remove_prefix(1);
    }
    return a == b;
}

bool host_is_broadcast(std::string_view host)
{
    if (host == "255.255.255.255")
        return true;
    // A subnet's broadcast address (10.77.0.255 on 10.77.0.0/24) reaches
    // every host on it, as the system judges it.
    if (!host.empty() && host.size() < INET_ADDRSTRLEN &&
        std::isdigit(static_cast<unsigned char>(host[0]))) {
        char dotted[INET_ADDRSTRLEN] = {};
        host.copy(dotted, host.size());
        in_addr parsed{};
        if (inet_pton(AF_INET, dotted, &parsed) == 1)
            return is_local_broadcast(parsed.s_addr);
    }
    const size_t slash = host.rfind('/');
    const std::string_view node = slash == std::string_view::npos ? host : host.substr(slash + 1);
    if (node == "*")
        return true;
    if (node.size() != 12)
        return false;
    for (char c : node) {
        if (c != 'F' && c != 'f')
            return false;
    }
    return true;
}

// A host the sender text could only show in another form (a name, a
// broadcast, "any") cannot be compared: any sender host is taken.
bool host_is_literal(std::string_view host)
{
    if (host.empty() || host == "0" || host_is_broadcast(host))
        return false;
    for (char c : host) {
        const bool numeric = std::isdigit(static_cast<unsigned char>(c)) || c == '.';
        const bool hex_address = std::isxdigit(static_cast<unsigned char>(c)) || c == '/';
        // Passing the character test is not enough: a name such as "cafe" is all hex digits, and
        // the final search for '.' or '/' rejects it.
        if (!numeric && !hex_address)
            return false;
    }
    // Dotted numbers, or a network/node pair: the forms drivers write.
    return host.find('.') != std::string_view::npos || host.find('/') != std::string_view::npos;
}

bool same_host(std::string_view target, std::string_view sender)
{
    if (!host_is_literal(target))
        return true;
    if (target.size() != sender.size())
        return false;
    for (size_t i = 0; i < target.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(target[i])) !=
            std::toupper(static_cast<unsigned char>(sender[i])))
            return false;
    }
    return true;
}
}  // namespace

bool address_is_broadcast(const char* text)
{
    return text != nullptr && host_is_broadcast(split_at_last_colon(text).host);
}

bool address_matches_target(const char* target, const char* sender)
{
    if (target == nullptr || sender == nullptr)
        return false;
    if (std::strcmp(target, sender) == 0)
        return true;
    const Split to = split_at_last_colon(target);
    const Split from = split_at_last_colon(sender);
    if (!to.has_colon) {
        // A bare number is a port (local host texts); anything else is a
        // host with the driver's default port, which the sender shows.
        if (all_digits(to.host))
            return same_port(to.host, from.has_colon ? from.port : from.host);
        return same_host(to.host, from.host);
    }
    // A missing or zero port stands for the driver's default port.
    const bool port_given = !to.port.empty() && !(all_digits(to.port) && same_port(to.port, "0"));
    if (port_given && !same_port(to.port, from.has_colon ? from.port : from.host))
        return false;
    // A sender without a colon is a port only and has no host to offer, so a literal target host
    // fails here while a name or broadcast still passes.
    return same_host(to.host, from.has_colon ? from.host : std::string_view{});
}

int conn_reachable_address(const Conn* conn, char* result)
{
    if (conn == nullptr || result == nullptr || !is_wrapper_conn(conn) || conn->data == nullptr)
        return -1;
    const char* local =
        channel_local_address(static_cast<const Wrapper_data*>(conn->data)->channel);
    if (local == nullptr)
        return -1;
    if (local[0] != ':') {
        std::strcpy(result, local);
        return 0;
    }
    // Bound to every local address: name one that other hosts reach, or
    // this host's own when it has no network.
    uint32_t host = htonl(INADDR_LOOPBACK);
    for (const Local_network& network : local_networks())
        if (!network.loopback) {
            host = network.address;
            break;
        }
    char dotted[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &host, dotted, sizeof dotted);
    return std::snprintf(result, ADDRESS_SIZE, "%s%s", dotted, local) < ADDRESS_SIZE ? 0 : -1;
}
