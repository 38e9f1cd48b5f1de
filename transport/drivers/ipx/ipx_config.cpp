#include "transport/drivers/ipx/ipx_config.h"

#include <arpa/inet.h>

#include <cstring>

#include "transport/config.h"
#include "transport/driver.h"
#include "transport/drivers/ipx/ipx_settings.h"

namespace {

void read_ipx_key(const char* key, const char* value)
{
    if (std::strcmp(key, "port") == 0) {
        if (const int32_t port = config_number(value))
            ipx_default_port = port;
        else
            config_value_unused(key, value, "it is not a number other than 0");
    } else if (std::strcmp(key, "socket") == 0) {
        if (const int32_t socket = config_number(value))
            ipx_socket = socket;
        else
            config_value_unused(key, value, "it is not a number other than 0");
    } else if (std::strcmp(key, "forceport") == 0) {
        ipx_forceport = config_number(value);
    } else if (std::strcmp(key, "address") == 0) {
        if (ipx_parse_address(value, &ipx_local_address, nullptr) != 0)
            config_value_unused(key, value,
                                "an address is eight hex digits, '/', twelve hex digits");
    } else if (std::strcmp(key, "disable") == 0) {
        ipx_disabled = config_flag(value) ? 1 : 0;
    } else if (std::strcmp(key, "udp_port") == 0) {
        // The segment: a port of UDP, and the address that reaches every
        // sharer of it.  Values that cannot work are passed over.
        const int32_t port = config_number(value);
        if (port > 0 && port <= 65535)
            ipx_udp_port = port;
        else
            config_value_unused(key, value, "a port is from 1 to 65535");
    } else if (std::strcmp(key, "udp_broadcast") == 0) {
        in_addr parsed{};
        if (std::strlen(value) < sizeof ipx_udp_broadcast &&
            inet_pton(AF_INET, value, &parsed) == 1)
            std::strcpy(ipx_udp_broadcast, value);
        else
            config_value_unused(key, value, "it is not an IPv4 address in dotted form");
    } else {
        config_key_unknown();
    }
}

}  // namespace

void ipx_load_config(Driver* driver, FILE* file)
{
    const char* key = nullptr;
    const char* value = nullptr;
    if (config_find_section(file, "ipx") == 0)
        while (config_read_key(file, &key, &value) == 0)
            read_ipx_key(key, value);
    if (config_find_section(file, "ipx_win") == 0)
        while (config_read_key(file, &key, &value) == 0) {
            if (std::strcmp(key, "disable") == 0)
                ipx_disabled = config_flag(value) ? 1 : 0;
            else
                config_key_unknown();
        }
    if (driver->load_conn_config)
        driver->load_conn_config(driver, file, "ipx");
}
