/*
 * Moves driver state out of a test's way, loads configuration text through a real temporary file
 * and collects what the configuration reports. take() and give_back() are a pair over driver
 * numbers 1 to 31, and loading belongs between them. Config_reports swaps the global config_report
 * pointer for as long as it lives.
 */
#include "transport/support/config_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "transport/config.h"
#include "transport/drivers/internet/inet_settings.h"
#include "transport/drivers/ipx/ipx_ports.h"
#include "transport/drivers/ipx/ipx_settings.h"
#include "transport/transport.h"

void Conn_configs_aside::take()
{
    for (int32_t number = 1; number < 32; ++number)
        if (Driver* driver = driver_find(number)) {
            saved[number] = driver->conn_config;
            // From here `saved` is the holder of the old settings, so give_back() can delete
            // whatever it finds without freeing them.
            driver->conn_config = nullptr;
        }
}

void Conn_configs_aside::give_back()
{
    for (int32_t number = 1; number < 32; ++number)
        if (Driver* driver = driver_find(number)) {
            delete driver->conn_config;
            // A driver registered after take() has a null entry here and ends up without settings.
            driver->conn_config = saved[number];
        }
}

std::string load_config_text(const std::string& text)
{
    char path[] = "/tmp/corvane-config-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    EXPECT_EQ(transport_config_load(path), 0);
    unlink(path);
    return path;
}

void reset_driver_settings()
{
    inet_default_port = INET_PORT_DEFAULT;
    inet_forceport = 0;  // a file may set it; a later test must not share ports
    inet_disabled = 0;
    ipx_default_port = 1;
    ipx_socket = 24785;
    ipx_forceport = 0;
    ipx_local_address = Ipx_address{};
    ipx_disabled = 0;
    ipx_udp_port = IPX_DEFAULT_UDP_PORT;
    std::strcpy(ipx_udp_broadcast, "127.255.255.255");
}

namespace {
Config_reports* catching = nullptr;
}

Config_reports::Config_reports() : saved(config_report)
{
    catching = this;
    // The lambda captures nothing, so that it converts to a plain function pointer. It reaches the
    // object through `catching`, so one instance may live at a time.
    config_report = [](const std::string& line) { catching->caught.push_back(line); };
}

Config_reports::~Config_reports()
{
    config_report = saved;
    catching = nullptr;
    if (testing::Test::HasFailure())
        for (const std::string& line : caught)
            saved(line);
}
