// Round trips of a 2-byte message through the reliable layer over the
// Internet driver on loopback, in one process, the way a lock-step exchange
// of control words uses it: send, let the other side echo, wait for the echo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "transport/transport.h"

namespace {

struct Pair {
    Conn *listener = nullptr, *server = nullptr, *client = nullptr;
};

// A listener on a loopback port nobody holds, tried at random below the
// range the system hands out for port 0 (as the tests pick theirs), so runs
// side by side never share one; its port, or 0.
int listen_somewhere(Pair* pair)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(10000, 24700);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = pick(random);
        const std::string address = "-127.0.0.1:" + std::to_string(port);
        pair->listener = conn_open(DRIVER_WINSOCK_WIN, address.c_str());
        if (pair->listener && conn_listen(pair->listener) == 0)
            return port;
        if (pair->listener)
            conn_close(pair->listener);
        pair->listener = nullptr;
    }
    return 0;
}

bool connect_pair(Pair* pair)
{
    transport_init();
    const int port = listen_somewhere(pair);
    if (port == 0)
        return false;
    pair->client = conn_open(DRIVER_WINSOCK_WIN, nullptr);
    const std::string target = "127.0.0.1:" + std::to_string(port);
    if (!pair->client || conn_connect(pair->client, target.c_str()) != 0)
        return false;
    for (int i = 0; i < 100000 && !(pair->server && conn_poll_connect(pair->client) == 1); ++i)
        if (!pair->server)
            pair->server = conn_poll_listen(pair->listener);
    return pair->server && conn_poll_connect(pair->client) == 1;
}

void BM_round_trip_2_bytes(benchmark::State& state)
{
    Pair pair;
    if (!connect_pair(&pair)) {
        state.SkipWithError("no connection");
        transport_shutdown();
        return;
    }
    std::vector<double> rtt_us;
    rtt_us.reserve(200000);
    unsigned counter = 0;
    char buffer[64];
    for (auto _ : state) {
        const unsigned char word[2] = {static_cast<unsigned char>(counter >> 8),
                                       static_cast<unsigned char>(counter)};
        ++counter;
        const auto start = std::chrono::steady_clock::now();
        conn_send(pair.client, word, 2);
        for (bool echoed = false; !echoed;) {
            const int length = conn_receive(pair.server, buffer, sizeof buffer);
            if (length > 0)
                conn_send(pair.server, buffer, length);
            echoed = conn_receive(pair.client, buffer, sizeof buffer) > 0;
        }
        rtt_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(rtt_us.begin(), rtt_us.end());
    if (!rtt_us.empty()) {
        state.counters["p50_us"] = rtt_us[rtt_us.size() / 2];
        state.counters["p99_us"] = rtt_us[rtt_us.size() * 99 / 100];
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    transport_shutdown();
}
BENCHMARK(BM_round_trip_2_bytes)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace
