#include "internet_fixture.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>

#include "transport/drivers/internet/inet_channel.h"
#include "transport/support/config_files.h"

namespace {

int questions = 0;
int counting_lookup(const char*, uint32_t*)
{
    ++questions;
    return -1;
}

const Inet_channel& inet(Channel* channel) { return *static_cast<Inet_channel*>(channel->data); }

std::string target_text(Channel* channel)
{
    const sockaddr_in& t = inet(channel).target;
    char dotted[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &t.sin_addr, dotted, sizeof dotted);
    return std::string(dotted) + ":" + std::to_string(ntohs(t.sin_port));
}

bool broadcast_on(Channel* channel)
{
    int on = 0;
    socklen_t length = sizeof on;
    getsockopt(inet(channel).sock, SOL_SOCKET, SO_BROADCAST, &on, &length);
    return on != 0;
}

class Internet_channel : public Internet_driver_test {};

TEST_F(Internet_channel, LocalTextsChooseThePort)
{
    Channel* any = channel_open(DRIVER_WINSOCK_WIN, nullptr);
    ASSERT_NE(any, nullptr);
    const std::string chosen = channel_local_address(any);
    EXPECT_EQ(chosen[0], ':');
    EXPECT_NE(chosen, ":0");

    Channel* by_default = channel_open(DRIVER_WINSOCK_WIN, "");
    ASSERT_NE(by_default, nullptr);
    EXPECT_EQ(channel_local_address(by_default), text_of(inet_default_port));

    const int port = free_udp_port();
    Channel* named =
        channel_open(DRIVER_WINSOCK_WIN, ("-127.0.0.1:" + std::to_string(port)).c_str());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(channel_local_address(named), "127.0.0.1:" + std::to_string(port));
    channel_close(any);
    channel_close(by_default);
    channel_close(named);
}

TEST_F(Internet_channel, RefusedLocalTextsOpenNothing)
{
    inet_set_lookup(counting_lookup);
    const std::string overlong = "+" + std::string(200, '9');
    const char* texts[] = {"1.2.3", "no.such.host", "1.2.3.4:65536",
                           ":-1",   ":99999999999", overlong.c_str()};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(channel_open(DRIVER_WINSOCK_WIN, text), nullptr);
    }
}

struct Sharing_case {
    int forceport;
    const char *first, *second;  // "%" stands for the port under test
    bool both_open;
};

std::string with_port(const char* text, int port)
{
    std::string s = text;
    const size_t at = s.find('%');
    if (at != std::string::npos)
        s.replace(at, 1, std::to_string(port));
    return s;
}

TEST_F(Internet_channel, PortsAreSharedWhenEverySocketAsks)
{
    const Sharing_case cases[] = {
        {0, "", "", false},       {0, "+", "+", true},  // the sign wins over forceport 0
        {1, "", "", true},        {1, "-", "", false},  // and over forceport 1
        {1, "", "-", false},      {0, "+:%", "+127.0.0.1:%", true},
        {0, "-:%", "+:%", false},
    };
    for (const Sharing_case& c : cases) {
        const int port = free_udp_port();
        inet_default_port = port;
        inet_forceport = c.forceport;
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        Channel* first = channel_open(DRIVER_WINSOCK_WIN, with_port(c.first, port).c_str());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(std::string(channel_local_address(first))
                      .substr(std::string(channel_local_address(first)).find(':')),
                  text_of(port));
        Channel* second = channel_open(DRIVER_WINSOCK_WIN, with_port(c.second, port).c_str());
        EXPECT_EQ(second != nullptr, c.both_open);
        if (second)
            channel_close(second);
        channel_close(first);
    }
}

struct Target_case {
    const char* text;
    int result;
    const char* target;  // "%" is the default port
    bool broadcast;
    int looked_up;
};

TEST_F(Internet_channel, TargetTexts)
{
    inet_set_lookup(counting_lookup);
    const Target_case cases[] = {
        {"*", 0, "255.255.255.255:%", true, 0},
        {"*:3000", 0, "255.255.255.255:3000", true, 0},
        {"10.1.2.3", 0, "10.1.2.3:%", false, 0},
        {"10.1.2.3:0", 0, "10.1.2.3:%", false, 0},
        {":4000", 0, "0.0.0.0:4000", false, 0},
        {"1.2.3", 1, "", false, 0},
        {"1.2.3.4.5", 1, "", false, 1},
        {"nowhere.example", 1, "", false, 1},
        {"10.1.2.3:70000", 1, "", false, 0},
        {"300.1.2.3", 1, "", false, 0},
        // The loopback network's broadcast address, as any subnet's.
        {"127.255.255.255", 0, "127.255.255.255:%", true, 0},
        {"127.0.0.255", 0, "127.0.0.255:%", false, 0},
    };
    for (const Target_case& c : cases) {
        SCOPED_TRACE(c.text);
        Channel* channel = channel_open(DRIVER_WINSOCK_WIN, nullptr);
        ASSERT_NE(channel, nullptr);
        ASSERT_EQ(channel_set_target(channel, "127.0.0.1:9"), 0);
        questions = 0;
        EXPECT_EQ(channel_set_target(channel, c.text), c.result);
        EXPECT_EQ(questions, c.looked_up);
        if (c.result == 0)
            EXPECT_EQ(target_text(channel), with_port(c.target, inet_default_port));
        else
            EXPECT_EQ(target_text(channel), "127.0.0.1:9") << "a refused target keeps the old one";
        EXPECT_EQ(broadcast_on(channel), c.broadcast);
        channel_close(channel);
    }
}

TEST_F(Internet_channel, ReceivingReportsTheSenderAndLosesWhatDoesNotFit)
{
    Channel* receiver = channel_open(DRIVER_WINSOCK_WIN, "");
    Channel* sender = channel_open(DRIVER_WINSOCK_WIN, nullptr);
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(sender, nullptr);
    ASSERT_EQ(channel_set_target(sender, ("127.0.0.1" + text_of(inet_default_port)).c_str()), 0);

    char buffer[32];
    char from[ADDRESS_SIZE] = "untouched";
    EXPECT_EQ(channel_query(receiver), 0);
    EXPECT_EQ(channel_receive(receiver, buffer, 12, from), 0);
    EXPECT_STREQ(from, "untouched");

    const std::string twenty(20, 'x');
    ASSERT_EQ(channel_send(sender, twenty.data(), 20), 0);
    for (int i = 0; i < 1000 && !channel_query(receiver); ++i)
        usleep(10000);
    ASSERT_NE(channel_query(receiver), 0);
    EXPECT_EQ(channel_receive(receiver, buffer, 12, from), -1);
    EXPECT_EQ(channel_query(receiver), 0);
    EXPECT_EQ(channel_receive(receiver, buffer, 12, from), 0) << "the long datagram is gone";

    ASSERT_EQ(channel_send(sender, "ping", 4), 0);
    for (int i = 0; i < 1000 && !channel_query(receiver); ++i)
        usleep(10000);
    EXPECT_EQ(channel_receive(receiver, buffer, 12, from), 4);
    EXPECT_EQ(std::string(from), std::string("127.0.0.1") + channel_local_address(sender));
    channel_close(sender);
    channel_close(receiver);
}

TEST_F(Internet_channel, APortTakenByAnotherFailsTheOpenCleanly)
{
    Channel* first = channel_open(DRIVER_WINSOCK_WIN, "");
    ASSERT_NE(first, nullptr);
    const int sockets = open_sockets();
    EXPECT_EQ(channel_open(DRIVER_WINSOCK_WIN, ""), nullptr);
    EXPECT_EQ(open_sockets(), sockets) << "no socket left behind";
    channel_close(first);
}

struct Config_case {
    const char* file;
    int detect;
    int port;   // 0: the port before loading
    bool told;  // the port is told on the console as not used
};

TEST_F(Internet_channel, ConfigurationKeys)
{
    const Config_case cases[] = {
        {"[winsock_win]\ndisable=yes\n", 0, 0, false},
        {"[internet]\ndisable=1\n[winsock_win]\ndisable=0\n", 2, 0, false},
        {"[internet]\ndisable=y\n", 0, 0, false},
        {"[internet]\nport = 3000\n", 2, 3000, false},
        {"[internet]\nport=0\n", 2, 0, true},
        {"[internet]\nport=65536\n", 2, 0, true},  // not cut to 16 bits
        {"[internet]\nport=-5\n", 2, 0, true},
        {"[internet]\nport=99999999999999999999\n", 2, 0, true},
    };
    for (const Config_case& c : cases) {
        SCOPED_TRACE(c.file);
        const Config_reports reports;
        inet_disabled = 0;
        const int before = inet_default_port;
        ASSERT_EQ(load_config(c.file), 0);
        EXPECT_EQ(winsock_win_driver.detect(), c.detect);
        EXPECT_EQ(inet_default_port, c.port ? c.port : before);
        EXPECT_EQ(reports.lines().size(), c.told ? 1u : 0u);
        inet_default_port = before;
    }
    ASSERT_EQ(load_config("[internet]\nforceport=1\nconn_resend_rate=900\n"), 0);
    EXPECT_EQ(inet_forceport, 1);
    ASSERT_NE(winsock_win_driver.conn_config, nullptr);
    EXPECT_EQ(winsock_win_driver.conn_config->resend_rate, 900);
}

// A client connects to `target` while the listener answers; the client's
// peer address afterwards, or "" when it never connected.
std::string connect_through(Conn* listener, const char* target)
{
    Conn* client = conn_open(DRIVER_WINSOCK_WIN, nullptr);
    if (client == nullptr || conn_connect(client, target) != 0)
        return "";
    Conn* accepted = nullptr;
    for (int i = 0; i < 10000 && conn_poll_connect(client) != 1; ++i) {
        if (Conn* fresh = conn_poll_listen(listener))
            accepted = fresh;
        usleep(1000);
    }
    const std::string peer = conn_poll_connect(client) == 1 ? conn_peer_address(client) : "";
    conn_close(client);
    if (accepted)
        conn_close(accepted);
    return peer;
}

TEST_F(Internet_channel, AListenerIsReachedWhereItSaysAndByItsSubnetsBroadcast)
{
    Conn* listener = conn_open(DRIVER_WINSOCK_WIN, "");
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    char reachable[ADDRESS_SIZE] = "";
    ASSERT_EQ(conn_reachable_address(listener, reachable), 0);
    const std::string shown = reachable;
    const std::string port = text_of(inet_default_port);
    ASSERT_GT(shown.size(), port.size());
    EXPECT_EQ(shown.substr(shown.size() - port.size()), port) << shown;
    const std::string host = shown.substr(0, shown.size() - port.size());
    in_addr parsed{};
    ASSERT_EQ(inet_pton(AF_INET, host.c_str(), &parsed), 1) << shown;
    EXPECT_EQ(connect_through(listener, reachable).rfind(host + ":", 0), 0u) << shown;
    // After a broadcast request the client talks to the one that answered.
    const std::string answered = connect_through(listener, ("127.255.255.255" + port).c_str());
    EXPECT_EQ(answered.rfind("127.0.0.1:", 0), 0u) << answered;
    conn_close(listener);
}

TEST_F(Internet_channel, TheDriverIsListedAndInitialised)
{
    EXPECT_STREQ(winsock_win_driver.name, "Winsock from Windows");
    EXPECT_STREQ(winsock_win_driver.description, "Internet driver");
    EXPECT_EQ(winsock_win_driver.driver_class, CLASS_INTERNET);
    EXPECT_EQ(driver_find(DRIVER_WINSOCK_WIN), &winsock_win_driver);
    EXPECT_EQ(driver_init(DRIVER_WINSOCK_WIN), 1);
    EXPECT_EQ(winsock_win_driver.init_conn, wrapper_driver.init_conn);
}

}  // namespace
