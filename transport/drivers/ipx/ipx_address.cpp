#include "transport/drivers/ipx/ipx_address.h"

#include <cstdio>
#include <cstring>

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "*" or exactly 2 * size hex digits into `bytes`.
int parse_hex_field(const char* text, int length, uint8_t* bytes, int size)
{
    if (length == 1 && text[0] == '*') {
        std::memset(bytes, 0xFF, size);
        return 0;
    }
    if (length != 2 * size)
        return 1;
    uint8_t read[IPX_NODE_SIZE];
    for (int i = 0; i < size; ++i) {
        const int byte = ipx_hex_byte(text + 2 * i);
        if (byte < 0)
            return 1;
        read[i] = uint8_t(byte);
    }
    std::memcpy(bytes, read, size);
    return 0;
}

}  // namespace

bool ipx_node_is_broadcast(const uint8_t node[IPX_NODE_SIZE])
{
    for (int i = 0; i < IPX_NODE_SIZE; ++i)
        if (node[i] != 0xFF)
            return false;
    return true;
}

int ipx_hex_byte(const char* text)
{
    const int high = hex_digit(text[0]);
    if (high < 0)
        return -1;
    const int low = hex_digit(text[1]);
    if (low < 0)
        return -1;
    return high * 16 + low;
}

int ipx_parse_network(const char* text, int length, uint8_t network[IPX_NETWORK_SIZE])
{
    return parse_hex_field(text, length, network, IPX_NETWORK_SIZE);
}

int ipx_parse_node(const char* text, int length, uint8_t node[IPX_NODE_SIZE])
{
    return parse_hex_field(text, length, node, IPX_NODE_SIZE);
}

int32_t ipx_decimal(const char* text)
{
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= INT32_MAX)  // past it the number only saturates
            value = value * 10 + (*text - '0');
    if (negative)
        return value > INT32_MAX ? INT32_MIN : int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

int ipx_parse_address(const char* text, Ipx_address* address, int32_t* port)
{
    const char* colon = std::strchr(text, ':');
    const int address_length = colon ? int(colon - text) : int(std::strlen(text));
    if (address) {
        Ipx_address read{};
        const char* node = text;
        const void* slash = std::memchr(text, '/', address_length);
        if (slash) {
            node = static_cast<const char*>(slash) + 1;
            if (ipx_parse_network(text, int(node - 1 - text), read.network) != 0)
                return 1;
        }
        if (ipx_parse_node(node, int(text + address_length - node), read.node) != 0)
            return 1;
        *address = read;
    }
    if (port && colon)
        *port = ipx_decimal(colon + 1);
    return 0;
}

void ipx_format_address(char* text, const Ipx_address& address, int32_t port)
{
    const uint8_t* n = address.network;
    const uint8_t* h = address.node;
    std::snprintf(text, IPX_ADDRESS_TEXT_SIZE, "%02X%02X%02X%02X/%02X%02X%02X%02X%02X%02X:%d", n[0],
                  n[1], n[2], n[3], h[0], h[1], h[2], h[3], h[4], h[5], int(port));
}
