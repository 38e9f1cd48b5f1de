/*
 * Turns address texts into a network-order address and a host-order port, and back again.
 * inet_split_address cuts the text at its first colon, reads the port, and leaves the host to
 * inet_parse_host, which tries "*", then dotted digits, then a look-up by name.
 */
#include "transport/drivers/internet/inet_address.h"

#include "transport/drivers/internet/inet_lookup.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reading a.b.c.d: 1 parsed, 0 refused, -1 not a dotted text (a name).
int parse_dotted(const char* host, uint32_t* address)
{
    unsigned parts[4] = {0, 0, 0, 0};
    int dots = 0;
    bool too_big = false;
    for (const char* p = host; *p; ++p) {
        if (is_digit(*p)) {
            parts[dots] = parts[dots] * 10 + unsigned(*p - '0');
            if (parts[dots] > 255)
                too_big = true;
            // The part is already marked too big, so its exact value no longer matters: the next
            // digit gives at most 10009, which is cut to 1000 again.
            if (parts[dots] > 1000)  // keeps the sum far from overflow
                parts[dots] = 1000;
        } else if (*p == '.' && dots < 3) {
            ++dots;
        } else {
            // Any other character, or a fourth dot, makes the whole text a name: "1.2.3.4.5" is
            // looked up, while "1.2.3" is refused below.
            return -1;
        }
    }
    if (dots != 3 || too_big)
        return 0;
    *address = htonl(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
    return 1;
}

// Decimal digits after the ':', as far as they go; 0 when there are none.
int parse_port(const char* text, int* port)
{
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long value = 0;
    for (; is_digit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > 65535)
            return -1;
    }
    // A minus sign passes only before zero, so "-0" is port 0 and "-5" is refused.
    if (negative && value != 0)
        return -1;
    *port = int(value);
    return 0;
}

}  // namespace

int inet_parse_host(const char* host, uint32_t* address)
{
    *address = 0;
    if (std::strcmp(host, "*") == 0) {
        *address = INET_BROADCAST;
        return 0;
    }
    switch (parse_dotted(host, address)) {
    case 1: return 0;
    case 0: return -1;
    default: return inet_lookup_name(host, address);
    }
}

int inet_split_address(const char* text, uint32_t* address, int* port)
{
    if (std::strlen(text) > size_t(INET_TEXT_MAX))
        return -1;
    // A private copy, because the colon is overwritten to end the host; the length check above
    // makes it fit.
    char host[INET_TEXT_MAX + 1];
    std::strcpy(host, text);
    *port = 0;
    if (char* colon = std::strchr(host, ':')) {
        *colon = '\0';
        if (parse_port(colon + 1, port) != 0)
            return -1;
    }
    if (host[0] == '\0') {
        *address = 0;
        return 0;
    }
    return inet_parse_host(host, address);
}

void inet_format_address(char* text, const sockaddr_in& address)
{
    // The address is in network byte order, so its bytes in memory are already a, b, c and d on
    // any machine.
    const auto* b = reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
    const int port = ntohs(address.sin_port);
    if (address.sin_addr.s_addr == 0)
        std::snprintf(text, INET_TEXT_MAX + 1, ":%d", port);
    else
        std::snprintf(text, INET_TEXT_MAX + 1, "%d.%d.%d.%d:%d", b[0], b[1], b[2], b[3], port);
}
