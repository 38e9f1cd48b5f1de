// One end of a conn for tests that run two processes:
//   transport_peer server <driver> <listen address> <count> [config]
//   transport_peer client <driver> <target> <count> [config]
// The server accepts one client and sends back every message it gets; the
// client sends <count> numbered messages and checks that each comes back
// once and in order.  Exit 0 on success, 1 on a wrong message, 2 when the
// time runs out (20 s), 3 on bad arguments or a failed start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transport/transport.h"

namespace {
constexpr uint32_t time_limit_ms = 20000;

uint32_t started = 0;

bool out_of_time()
{
    return static_cast<uint32_t>(transport_clock()) - started > time_limit_ms;
}

std::string message(int n)
{
    return "message " + std::to_string(n);
}

int drain_outgoing(Conn* conn)
{
    int32_t outgoing = 1;
    while (outgoing > 0 && !out_of_time())
        conn_stats(conn, nullptr, &outgoing);
    return outgoing == 0 ? 0 : 2;
}

int serve(int32_t driver, const char* address, int count)
{
    Conn* listener = conn_open(driver, address);
    if (listener == nullptr || conn_listen(listener) != 0)
        return 3;
    std::printf("listening %s\n", static_cast<Wrapper_data*>(listener->data)->channel->local_address);
    std::fflush(stdout);
    Conn* client = nullptr;
    while (client == nullptr && !out_of_time())
        client = conn_poll_listen(listener);
    if (client == nullptr)
        return 2;
    char buffer[PUMP_BUFFER_SIZE];
    for (int echoed = 0; echoed < count;) {
        if (out_of_time())
            return 2;
        const int length = conn_receive(client, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        while (conn_send(client, buffer, length) != 0) {
            if (out_of_time())
                return 2;
        }
        ++echoed;
    }
    return drain_outgoing(client);
}

int call(int32_t driver, const char* target, int count)
{
    Conn* conn = conn_open(driver, nullptr);
    if (conn == nullptr || conn_connect(conn, target) != 0)
        return 3;
    int connected = 0;
    while ((connected = conn_poll_connect(conn)) == 0 && !out_of_time()) {
    }
    if (connected != 1)
        return 2;
    int sent = 0;
    int received = 0;
    char buffer[PUMP_BUFFER_SIZE];
    while (received < count) {
        if (out_of_time())
            return 2;
        if (sent < count && conn_send(conn, message(sent).data(), static_cast<int32_t>(message(sent).size())) == 0)
            ++sent;
        const int length = conn_receive(conn, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        if (std::string(buffer, static_cast<size_t>(length)) != message(received)) {
            std::fprintf(stderr, "got \"%.*s\", wanted \"%s\"\n", length, buffer, message(received).c_str());
            return 1;
        }
        ++received;
    }
    std::printf("exchanged %d\n", received);
    return drain_outgoing(conn);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (std::strcmp(argv[1], "server") != 0 && std::strcmp(argv[1], "client") != 0)) {
        std::fprintf(stderr, "usage: %s server|client <driver> <address> <count> [config]\n", argv[0]);
        return 3;
    }
    const int32_t driver = std::atoi(argv[2]);
    const int count = std::atoi(argv[4]);
    if (transport_init() != 0)
        return 3;
    if (argc > 5)
        transport_config_load(argv[5]);
    if (!driver_init(driver)) {
        std::fprintf(stderr, "driver %d is not available\n", driver);
        return 3;
    }
    started = static_cast<uint32_t>(transport_clock());
    const int result = std::strcmp(argv[1], "server") == 0 ? serve(driver, argv[3], count) : call(driver, argv[3], count);
    transport_shutdown();
    return result;
}
