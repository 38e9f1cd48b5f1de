// IPX address texts come from the player, the configuration and connect
// replies: reading one must stay in bounds, and what the driver writes out
// must read back as the same address and port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transport/drivers/ipx/ipx_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Ipx_address address{};
    int32_t port = 0;
    if (ipx_parse_address(text.c_str(), &address, &port) != 0)
        return 0;

    char formatted[IPX_ADDRESS_TEXT_SIZE];
    ipx_format_address(formatted, address, port);
    if (std::strlen(formatted) >= sizeof formatted)
        std::abort();
    Ipx_address again{};
    int32_t port_again = 1;
    if (ipx_parse_address(formatted, &again, &port_again) != 0 ||
        std::memcmp(&again, &address, sizeof address) != 0 || port_again != port)
        std::abort();
    return 0;
}
