// The other side of bench/internet_vs_enet.sh: the same pattern as
// internet_bench in ENet. A 2-byte reliable message goes from a client host
// to a server host on loopback, is echoed and waited for, N times in one
// process. The server's port is the system's choice, so runs side by side
// never collide.
//
//   enet_round_trip [exchanges]   (default 10000)
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Hosts {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* peer = nullptr;  // the client's peer for the server
};

bool connect_hosts(Hosts* hosts)
{
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = 0;
    hosts->server = enet_host_create(&address, 8, 1, 0, 0);
    hosts->client = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!hosts->server || !hosts->client ||
        enet_socket_get_address(hosts->server->socket, &address) != 0)
        return false;
    enet_address_set_host(&address, "127.0.0.1");
    hosts->peer = enet_host_connect(hosts->client, &address, 1, 0);
    if (!hosts->peer)
        return false;
    ENetEvent event;
    int connected = 0;
    for (int i = 0; i < 1000 && connected < 2; ++i) {
        while (enet_host_service(hosts->server, &event, 1) > 0)
            connected += event.type == ENET_EVENT_TYPE_CONNECT;
        while (enet_host_service(hosts->client, &event, 1) > 0)
            connected += event.type == ENET_EVENT_TYPE_CONNECT;
    }
    return connected == 2;
}

// The server echoes what came in; true once the client has the echo.
bool echoed(const Hosts& hosts)
{
    ENetEvent event;
    while (enet_host_service(hosts.server, &event, 0) > 0) {
        if (event.type != ENET_EVENT_TYPE_RECEIVE)
            continue;
        enet_peer_send(event.peer, 0,
                       enet_packet_create(event.packet->data, event.packet->dataLength,
                                          ENET_PACKET_FLAG_RELIABLE));
        enet_packet_destroy(event.packet);
        enet_host_flush(hosts.server);
    }
    bool got = false;
    while (enet_host_service(hosts.client, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            got = true;
            enet_packet_destroy(event.packet);
        }
    }
    return got;
}

double round_trip_us(const Hosts& hosts, int counter)
{
    const unsigned char word[2] = {static_cast<unsigned char>(counter >> 8),
                                   static_cast<unsigned char>(counter)};
    const Clock::time_point start = Clock::now();
    enet_peer_send(hosts.peer, 0, enet_packet_create(word, 2, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(hosts.client);
    while (!echoed(hosts)) {}
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (exchanges <= 0 || enet_initialize() != 0)
        return 1;
    Hosts hosts;
    if (!connect_hosts(&hosts)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    std::vector<double> rtt_us;
    rtt_us.reserve(static_cast<size_t>(exchanges));
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < exchanges; ++i)
        rtt_us.push_back(round_trip_us(hosts, i));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(rtt_us.begin(), rtt_us.end());
    std::printf(
        "enet loopback: %d exchanges, %.0f exchanges/s, rtt us p50 %.1f p99 %.1f max %.1f\n",
        exchanges, exchanges / seconds, rtt_us[rtt_us.size() / 2], rtt_us[rtt_us.size() * 99 / 100],
        rtt_us.back());
    enet_host_destroy(hosts.client);
    enet_host_destroy(hosts.server);
    enet_deinitialize();
    return 0;
}
