#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "transport/drivers/ipx/ipx_ports.h"
#include "transport/drivers/ipx/ipx_settings.h"
#include "transport/support/config_files.h"
#include "transport/transport.h"

namespace {

// The port is fixed at 0, which is why the expected texts end in ":0".
std::string node_text()
{
    char text[IPX_ADDRESS_TEXT_SIZE];
    ipx_format_address(text, ipx_local_address, 0);
    return text;
}

struct Config_case {
    const char* name;
    const char* file;
    std::size_t told;  // lines told on the console about values not used
    std::function<void()> check;
};
void PrintTo(const Config_case& c, std::ostream* out) { *out << c.name; }

class IpxConfig : public testing::TestWithParam<Config_case> {
protected:
    // The "conns" section reaches every driver: each gets its settings back.
    void SetUp() override
    {
        ASSERT_EQ(transport_init(), 0);
        conn_configs.take();
    }

    void TearDown() override
    {
        conn_configs.give_back();
        transport_shutdown();
        reset_driver_settings();
    }

    static void load(const std::string& text) { load_config_text(text); }

    Conn_configs_aside conn_configs;
    Config_reports reports;
};

TEST_P(IpxConfig, ReadsTheKeys)
{
    load(GetParam().file);
    GetParam().check();
    EXPECT_EQ(reports.lines().size(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IpxConfig,
    testing::Values(
        Config_case{"every_key",
                    "[ipx]\nport=3\nsocket = 24800\nforceport=1\naddress=0000000A/02AABBCCDDEE\n"
                    "disable=yes\nudp_port=40000\nudp_broadcast=10.0.0.255\n",
                    0,
                    [] {
                        EXPECT_EQ(ipx_default_port, 3);
                        EXPECT_EQ(ipx_socket, 24800);
                        EXPECT_EQ(ipx_forceport, 1);
                        EXPECT_EQ(node_text(), "0000000A/02AABBCCDDEE:0");
                        EXPECT_EQ(ipx_disabled, 1);
                        EXPECT_EQ(ipx_udp_port, 40000);
                        EXPECT_STREQ(ipx_udp_broadcast, "10.0.0.255");
                        EXPECT_EQ(driver_find(DRIVER_IPX_WIN)->detect(), 0);
                    }},
        Config_case{"values_that_cannot_work_are_passed_over",
                    "[ipx]\nport=0\nsocket=x\naddress=0000000A/02AABBCCDDE\nudp_port=70000\n"
                    "udp_port=-5\nudp_broadcast=segment.example\n"
                    "udp_broadcast=255.255.255.255.255\n",
                    7,
                    [] {
                        EXPECT_EQ(ipx_default_port, 1);
                        EXPECT_EQ(ipx_socket, 24785);
                        EXPECT_EQ(node_text(), "00000000/000000000000:0");
                        EXPECT_EQ(ipx_udp_port, IPX_DEFAULT_UDP_PORT);
                        EXPECT_STREQ(ipx_udp_broadcast, "127.255.255.255");
                    }},
        Config_case{"the_second_section_wins_for_disable",
                    "[ipx]\ndisable=1\n[ipx_win]\ndisable=no\n", 0,
                    [] {
                        EXPECT_EQ(ipx_disabled, 0);
                        EXPECT_EQ(driver_find(DRIVER_IPX_WIN)->detect(), 2);
                    }},
        Config_case{"conn_keys_of_the_ipx_section_win_over_conns",
                    "[conns]\nconn_resend_rate=200\n[ipx]\nconn_resend_rate=900\n"
                    "conn_outqueue_size=17\n",
                    0,
                    [] {
                        const Conn_config* config = driver_find(DRIVER_IPX_WIN)->conn_config;
                        ASSERT_NE(config, nullptr);
                        EXPECT_EQ(config->resend_rate, 900);
                        EXPECT_EQ(config->outqueue_size, 32);
                    }}),
    [](const testing::TestParamInfo<Config_case>& info) { return std::string(info.param.name); });

}  // namespace
