// One copy of the program on the IPX segment, for the tests that run
// several: a server that echoes every message back over its conn, or a
// client that connects, sends numbered messages and checks their echoes.
//
//   ipx_peer server UDP_PORT
//   ipx_peer client UDP_PORT TARGET NAME COUNT
//
// The server prints "node NNNNNNNNNNNN"; a client prints "peer ADDRESS" once
// connected and "done" when every echo came back in order.  Both give up
// after a minute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "transport/drivers/ipx/ipx_settings.h"
#include "transport/transport.h"

namespace {

using Clock = std::chrono::steady_clock;
const auto give_up = Clock::now() + std::chrono::seconds(60);

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

int fail(const char* what)
{
    std::printf("failed %s\n", what);
    std::fflush(stdout);
    return 1;
}

std::string receive(Conn* conn)
{
    char buffer[512];
    const int length = conn_receive(conn, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, length) : std::string();
}

int serve()
{
    Conn* listening = conn_open(DRIVER_IPX_WIN, "");
    if (!listening || conn_listen(listening) != 0)
        return fail("listen");
    char node[IPX_ADDRESS_TEXT_SIZE];
    ipx_format_address(node, ipx_local_address, 0);
    std::printf("node %.12s\n", node + 9);
    std::fflush(stdout);

    std::vector<Conn*> peers;
    while (Clock::now() < give_up) {
        if (Conn* accepted = conn_poll_listen(listening))
            peers.push_back(accepted);
        for (Conn* peer : peers)
            for (std::string message = receive(peer); !message.empty(); message = receive(peer))
                while (conn_send(peer, (message + "|back").data(), int(message.size() + 5)) != 0) {
                    nap();
                    if (Clock::now() > give_up)
                        return fail("echo");
                }
        nap();
    }
    return 0;
}

int connect_and_talk(const char* target, const std::string& name, int count)
{
    Conn* conn = conn_open(DRIVER_IPX_WIN, nullptr);
    if (!conn || conn_connect(conn, target) != 0)
        return fail("connect");
    while (conn_poll_connect(conn) != 1) {
        if (Clock::now() > give_up)
            return fail("no reply");
        nap();
    }
    std::printf("peer %s\n", conn_peer_address(conn));
    std::fflush(stdout);

    int sent = 0;
    int echoed = 0;
    while (echoed < count) {
        if (Clock::now() > give_up)
            return fail("echoes missing");
        const std::string message = name + ":" + std::to_string(sent);
        if (sent < count && conn_send(conn, message.data(), int(message.size())) == 0)
            ++sent;
        for (std::string echo = receive(conn); !echo.empty(); echo = receive(conn)) {
            const std::string expected = name + ":" + std::to_string(echoed) + "|back";
            if (echo != expected) {
                std::printf("wrong %s\n", echo.c_str());
                std::fflush(stdout);
                return 1;
            }
            ++echoed;
        }
        nap();
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    ipx_udp_port = std::atoi(argv[2]);
    if (transport_init() != 0 || driver_init(DRIVER_IPX_WIN) != 1)
        return fail("init");
    const std::string role = argv[1];
    if (role == "server")
        return serve();
    if (role == "client" && argc == 6)
        return connect_and_talk(argv[3], argv[4], std::atoi(argv[5]));
    return 2;
}
