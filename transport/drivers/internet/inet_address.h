#pragma once
#include <netinet/in.h>
#include <cstdint>

// Address texts of the Internet driver: "host:port", where the host is empty
// (any address), "*" (broadcast), a dotted a.b.c.d or a name to look up.
// Addresses are kept in network byte order, ports in host order.

constexpr int INET_TEXT_MAX = 127;  // longest text taken
constexpr uint32_t INET_BROADCAST = 0xFFFFFFFFu;

// 0 and the address, or -1: "*", dotted with exactly three dots (parts up to
// 255), anything else not purely dotted is looked up by name.
int inet_parse_host(const char* host, uint32_t* address);

// Splits "host:port". The port is 0 when none is given (the caller puts the
// default in its place). 0, or -1 when the host or port is refused.
int inet_split_address(const char* text, uint32_t* address, int* port);

// "a.b.c.d:port", or ":port" for the any-address; text holds 128 bytes.
void inet_format_address(char* text, const sockaddr_in& address);
