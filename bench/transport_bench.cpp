// The reliable layer over the local host driver: messages of the sizes the
// game sends (a 2-byte control word, 14 bytes of settings) and the pump.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "transport/transport.h"

namespace {
uint32_t bench_now = 1000;
int32_t bench_clock() { return static_cast<int32_t>(bench_now); }

struct Pair {
    Conn* listener = nullptr;
    Conn* client = nullptr;
    Conn* server = nullptr;
};

Pair open_pair()
{
    set_timer_hook(bench_clock);
    transport_init();
    driver_init(DRIVER_LOCAL_HOST);
    Pair pair;
    pair.listener = conn_open(DRIVER_LOCAL_HOST, "");
    conn_listen(pair.listener);
    pair.client = conn_open(DRIVER_LOCAL_HOST, nullptr);
    conn_connect(pair.client, ":0");
    while (pair.server == nullptr || conn_poll_connect(pair.client) != 1) {
        if (pair.server == nullptr)
            pair.server = conn_poll_listen(pair.listener);
    }
    return pair;
}

void BM_message_round(benchmark::State& state)
{
    const Pair pair = open_pair();
    const std::string message(static_cast<size_t>(state.range(0)), 'm');
    char buffer[64];
    for (auto _ : state) {
        if (conn_send(pair.client, message.data(), static_cast<int32_t>(message.size())) != 0)
            state.SkipWithError("window full");
        if (conn_receive(pair.server, buffer, sizeof buffer) != static_cast<int>(message.size()))
            state.SkipWithError("nothing arrived");
    }
    state.SetItemsProcessed(state.iterations());
    transport_shutdown();
}
BENCHMARK(BM_message_round)->Arg(2)->Arg(14);

// One pump of a conn whose window is full: 15 packets waiting for an ack.
void BM_pump_full_window(benchmark::State& state)
{
    const Pair pair = open_pair();
    while (conn_send(pair.client, "cw", 2) == 0) {}
    const bool resend_every_time = state.range(0) != 0;
    for (auto _ : state) {
        if (resend_every_time)
            bench_now += 501;
        benchmark::DoNotOptimize(conn_query(pair.client));
        // Keep the server's port from filling: what it holds is dropped.
        while (channel_query(static_cast<Wrapper_data*>(pair.server->data)->channel) != 0) {
            char drop[32];
            channel_receive(static_cast<Wrapper_data*>(pair.server->data)->channel, drop,
                            sizeof drop, nullptr);
        }
    }
    transport_shutdown();
}
BENCHMARK(BM_pump_full_window)->Arg(0)->Arg(1)->ArgName("resend");
}  // namespace
