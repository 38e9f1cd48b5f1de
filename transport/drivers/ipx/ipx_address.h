// IPX addresses and their texts: network "/" node ":" transport port.
#pragma once

#include <cstdint>

constexpr int IPX_NETWORK_SIZE = 4;
constexpr int IPX_NODE_SIZE = 6;
// "NNNNNNNN/NNNNNNNNNNNN:" and the longest int32 port, NUL included.
constexpr int IPX_ADDRESS_TEXT_SIZE = 8 + 1 + 12 + 1 + 11 + 1;

struct Ipx_address {
    uint8_t node[IPX_NODE_SIZE];
    uint8_t network[IPX_NETWORK_SIZE];
};

bool ipx_node_is_broadcast(const uint8_t node[IPX_NODE_SIZE]);

// Two hex digits (either case) as a byte, or -1.
int ipx_hex_byte(const char* text);
// Exactly `length` characters: "*" (all FF) or 8 hex digits; 0 or 1.
int ipx_parse_network(const char* text, int length, uint8_t network[IPX_NETWORK_SIZE]);
// Exactly `length` characters: "*" (broadcast) or 12 hex digits; 0 or 1.
int ipx_parse_node(const char* text, int length, uint8_t node[IPX_NODE_SIZE]);

// Reads what is asked for: the port (only when the text has a ':'; the
// number after the first one) and the address (the part before that ':').
// 0, or 1 when the address part has not the required form; nothing is
// written then.
int ipx_parse_address(const char* text, Ipx_address* address, int32_t* port);
// `text` holds IPX_ADDRESS_TEXT_SIZE bytes.
void ipx_format_address(char* text, const Ipx_address& address, int32_t port);

// The decimal number at the start of `text` (optional sign), saturating at
// the int32 range; 0 when there is none.
int32_t ipx_decimal(const char* text);
