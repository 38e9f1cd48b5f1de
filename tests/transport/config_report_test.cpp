// A value of the configuration file that is not used, or a key that its
// section does not have, is told on the console, with the file, the
// section, the key and the value; the setting then keeps its default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "transport/drivers/internet/inet_settings.h"
#include "transport/drivers/ipx/ipx_settings.h"
#include "transport/support/config_files.h"
#include "transport/transport.h"

namespace {

// One configuration file and the exact console lines that loading it must give, in order. An empty
// expected list means that loading must stay silent, and check may be left empty when the lines
// say enough.
struct Report_case {
    const char* name;
    std::string file;
    std::vector<std::string> expected;  // "@" stands for the file's name
    std::function<void()> check;
};
// GoogleTest finds this overload by the argument's type and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Report_case& c, std::ostream* out) { *out << c.name; }

// Runs each case on a freshly started transport. The reports member is built with the fixture,
// before SetUp, so it is in place by the time a test loads its file.
class ConfigReport : public testing::TestWithParam<Report_case> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(transport_init(), 0);
        // Taken only once transport_init has succeeded, and given back in TearDown before
        // transport_shutdown, so both steps run while the transport is up.
        conn_configs.take();
    }

    void TearDown() override
    {
        conn_configs.give_back();
        transport_shutdown();
        // The settings are globals of the process: without this, a port of 3000 loaded by one case
        // would still be there when the next expects the default.
        reset_driver_settings();
    }

    // Returns the name of the file that was loaded, which the expected lines need in place of
    // their "@".
    static std::string load(const std::string& text) { return load_config_text(text); }

    Conn_configs_aside conn_configs;
    Config_reports reports;
};

// Replaces the first "@" only, and returns a line without one unchanged. The file's name is known
// only after loading, so the cases cannot spell it out themselves.
std::string with_file(std::string line, const std::string& file)
{
    const std::size_t at = line.find('@');
    return at == std::string::npos ? line : line.replace(at, 1, file);
}

TEST_P(ConfigReport, TellsWhatIsNotUsed)
{
    const Report_case& c = GetParam();
    const std::string file = load(c.file);
    std::vector<std::string> expected;
    for (const std::string& line : c.expected)
        expected.push_back(with_file(line, file));
    // Compares the whole list, so a line too many, a line told twice or a changed order fails as
    // well as a missing one.
    EXPECT_EQ(reports.lines(), expected);
    // Calling an empty std::function would throw, and several cases give {} here.
    if (c.check)
        c.check();
}

// Bytes outside ASCII, so the case that uses it shows both the limit on a line's length and the
// escaping of what is quoted.
const std::string binary_value(65536, '\xAB');
// Begins with the quote that closes the key and value, so a case adds only the text before it,
// such as "@: \"port = -1".
const std::string port_rule = "\" in section \"internet\" is not used: a port is from 1 to 65535";

// 110036 is refused as a number: cut to 16 bits it would be 44500, an acceptable port. Bytes that
// cannot be printed are told as \x and two hex digits. A long value is quoted up to 40 characters
// and then "...": of the 61 characters in port_long_value, the x and 39 sevens remain. A comment
// may be longer than the line limit without being told.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigReport,
    testing::Values(
        Report_case{"port_used",
                    "[internet]\nport = 3000\nforceport = 1\n",
                    {},
                    [] { EXPECT_EQ(inet_default_port, 3000); }},
        Report_case{"port_negative",
                    "[internet]\nport = -1\n",
                    {"@: \"port = -1" + port_rule},
                    [] { EXPECT_EQ(inet_default_port, INET_PORT_DEFAULT); }},
        Report_case{"port_too_big",
                    "[internet]\nport = 110036\n",
                    {"@: \"port = 110036" + port_rule},
                    [] { EXPECT_EQ(inet_default_port, INET_PORT_DEFAULT); }},
        Report_case{"port_empty", "[internet]\nport =\n", {"@: \"port = " + port_rule}, {}},
        Report_case{"port_binary",
                    "[internet]\nport = \x01\xFF\n",
                    {"@: \"port = \\x01\\xFF" + port_rule},
                    {}},
        Report_case{"port_long_value",
                    "[internet]\nport = x" + std::string(60, '7') + "\n",
                    {"@: \"port = x" + std::string(39, '7') + "..." + port_rule},
                    {}},
        Report_case{"port_of_64_kilobytes",
                    "[internet]\nport = " + binary_value + "\nforceport = 2\n",
                    {"@: line 2 in section \"internet\" (\"port = " +
                     [] {
                         // Here the start of the line is quoted, not the value alone: "port = "
                         // takes 7 of the 40 characters, which leaves 33 bytes of the value, each
                         // shown as four characters.
                         std::string shown;
                         for (int i = 0; i < 33; ++i)
                             shown += "\\xAB";
                         return shown;
                     }() +
                     "...\") is longer than 1023 characters and is not used"},
                    [] {
                        EXPECT_EQ(inet_default_port, INET_PORT_DEFAULT);
                        // The key on the following line is still read, so the overlong line was
                        // skipped to its end and its remainder was not taken for further lines.
                        EXPECT_EQ(inet_forceport, 2);
                        inet_forceport = 0;
                    }},
        Report_case{"long_comment",
                    "[internet]\n#" + std::string(2000, 'c') + "\nport = 3000\n",
                    {},
                    [] { EXPECT_EQ(inet_default_port, 3000); }},
        // Every driver reads "conns": the line is told once.
        Report_case{
            "conns_once",
            "[conns]\nconn_resend_rate = 0\nconn_inqueue_size = 8\n",
            {"@: \"conn_resend_rate = 0\" in section \"conns\" is not used: the resend rate "
             "is a number of milliseconds above 0"},
            {}},
        Report_case{
            "queue_sizes",
            "[conns]\nconn_outqueue_size = 1\nconn_inqueue_size = -1\nconn_outqueue_size = 2\n",
            {"@: \"conn_outqueue_size = 1\" in section \"conns\" is not used: an outgoing "
             "queue holds 2 to 65536 entries",
             "@: \"conn_inqueue_size = -1\" in section \"conns\" is not used: an incoming "
             "queue holds 0 to 65536 entries"},
            {}},
        // A key that no reader of its section knows is told once, after
        // what the values told, in the order of the file.
        Report_case{"misspelt_keys",
                    "[conns]\nconn_resend_rat = 100\n[internet]\nprot = 5\nport = 0\n"
                    "conn_resend_rate = 900\n[ipx]\nPort = 3\n[winsock_win]\ndisable = 0\n"
                    "disabled = 1\n[localhost]\n = 1\n",
                    {"@: \"port = 0" + port_rule,
                     "@: \"conn_resend_rat = 100\" in section \"conns\" is not used: the "
                     "section has no key \"conn_resend_rat\"",
                     "@: \"prot = 5\" in section \"internet\" is not used: the section has no key "
                     "\"prot\"",
                     "@: \"Port = 3\" in section \"ipx\" is not used: the section has no key "
                     "\"Port\"",
                     "@: \"disabled = 1\" in section \"winsock_win\" is not used: the section "
                     "has no key \"disabled\"",
                     "@: \" = 1\" in section \"localhost\" is not used: the section has no "
                     "key \"\""},
                    [] {
                        // Keys are matched by their exact spelling: "prot" does not set the port,
                        // "Port" differs by case and leaves the IPX port at 1, and "disabled" is
                        // not "disable". The conn_resend_rate under "internet" is not told,
                        // because a driver's section may hold the conn keys too.
                        EXPECT_EQ(inet_default_port, INET_PORT_DEFAULT);
                        EXPECT_EQ(inet_disabled, 0);
                        EXPECT_EQ(ipx_default_port, 1);
                    }},
        // Sections of no driver are passed over as before.
        Report_case{"unknown_section", "[sound]\nvolume = 3\n", {}, {}},
        Report_case{
            "ipx_keys",
            "[ipx]\nport = 7\nsocket = 0\naddress = xyz\nudp_port = 70000\n"
            "udp_broadcast = 10.0.0\n",
            {"@: \"socket = 0\" in section \"ipx\" is not used: it is not a number other than 0",
             "@: \"address = xyz\" in section \"ipx\" is not used: an address is eight hex "
             "digits, '/', twelve hex digits",
             "@: \"udp_port = 70000\" in section \"ipx\" is not used: a port is from 1 to 65535",
             "@: \"udp_broadcast = 10.0.0\" in section \"ipx\" is not used: it is not an "
             "IPv4 address in dotted form"},
            [] {
                // Each key stands for itself: port = 7 is taken although the four values after it
                // are refused, and those four settings keep their defaults.
                EXPECT_EQ(ipx_default_port, 7);
                EXPECT_EQ(ipx_socket, 24785);
                EXPECT_EQ(ipx_udp_port, IPX_DEFAULT_UDP_PORT);
                EXPECT_STREQ(ipx_udp_broadcast, "127.255.255.255");
            }}),
    [](const testing::TestParamInfo<Report_case>& info) { return std::string(info.param.name); });

}  // namespace
