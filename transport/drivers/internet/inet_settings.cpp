#include "transport/drivers/internet/inet_settings.h"

#include <cstring>

#include "transport/config.h"
#include "transport/driver.h"

int32_t inet_default_port = INET_PORT_DEFAULT;
int32_t inet_forceport = 0;
int32_t inet_disabled = 0;

namespace {

bool is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

void read_internet_section(FILE* file)
{
    if (config_find_section(file, "internet") != 0)
        return;
    const char *key, *value;
    while (config_read_key(file, &key, &value) == 0) {
        if (is(key, "port")) {
            // 0 keeps the port; one that UDP cannot carry is refused, not cut.
            const int32_t port = config_number(value);
            if (port > 0 && port <= 65535)
                inet_default_port = port;
            else
                config_value_unused(key, value, "a port is from 1 to 65535");
        } else if (is(key, "forceport")) {
            inet_forceport = config_number(value);
        } else if (is(key, "disable")) {
            inet_disabled = config_flag(value);
        } else {
            config_key_unknown();
        }
    }
}

void read_winsock_section(FILE* file)
{
    if (config_find_section(file, "winsock_win") != 0)
        return;
    const char *key, *value;
    while (config_read_key(file, &key, &value) == 0) {
        if (is(key, "disable"))
            inet_disabled = config_flag(value);
        else
            config_key_unknown();
    }
}

}  // namespace

void inet_load_config(Driver* driver, FILE* file)
{
    read_internet_section(file);
    read_winsock_section(file);
    if (driver->load_conn_config)
        driver->load_conn_config(driver, file, "internet");
}
