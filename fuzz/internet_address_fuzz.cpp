// Address texts come from the player, the configuration and connect replies:
// whatever they hold, reading one must stay in bounds, and an address the
// driver writes out must read back as the same address and port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <arpa/inet.h>

#include "transport/drivers/internet/inet_address.h"
#include "transport/drivers/internet/inet_lookup.h"

namespace {
// No name server while fuzzing: a few names answer, the rest fail.
int fake_lookup(const char* name, uint32_t* address)
{
    if (std::strlen(name) % 3 != 0)
        return -1;
    *address = htonl(0x0A000000u | uint32_t(std::strlen(name)));
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    inet_set_lookup(fake_lookup);
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint32_t address = 0;
    int port = -1;
    if (inet_split_address(text.c_str(), &address, &port) != 0)
        return 0;
    if (port < 0 || port > 65535)
        std::abort();

    sockaddr_in written{};
    written.sin_family = AF_INET;
    written.sin_addr.s_addr = address;
    written.sin_port = htons(uint16_t(port));
    char formatted[INET_TEXT_MAX + 1];
    inet_format_address(formatted, written);
    uint32_t again = 1;
    int port_again = -1;
    if (inet_split_address(formatted, &again, &port_again) != 0 || again != address ||
        port_again != port)
        std::abort();
    return 0;
}
