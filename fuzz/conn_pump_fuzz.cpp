// A connected conn fed datagrams from its peer and a stranger, with every
// message operation in between: it never hangs, never reads or writes out
// of bounds, and its counts stay within its queues.
#include <cstring>

#include "fuzz/transport_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_support;
    start_transport();
    Conn* listener = conn_open(DRIVER_LOCAL_HOST, "");
    conn_listen(listener);
    Channel* peer = channel_open(DRIVER_LOCAL_HOST, nullptr);
    Channel* stranger = channel_open(DRIVER_LOCAL_HOST, nullptr);
    channel_set_target(peer, "0");
    const uint8_t request[CONNECT_REQUEST_SIZE] = {'c', 'o', 'n', 'n', 'e', 'c',
                                                   't', 0,   1,   2,   3,   4};
    channel_send(peer, request, CONNECT_REQUEST_SIZE);
    Conn* conn = conn_poll_listen(listener);
    if (conn == nullptr)
        __builtin_trap();
    uint8_t reply[CONNECT_REPLY_SIZE];
    channel_receive(peer, reply, CONNECT_REPLY_SIZE, nullptr);
    channel_set_target(peer, reinterpret_cast<const char*>(reply + 8));
    channel_set_target(stranger, reinterpret_cast<const char*>(reply + 8));

    Steps steps{data, size};
    uint8_t kind = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    uint8_t buffer[600];
    while (steps.next(kind, bytes, length)) {
        switch (kind & 7) {
        case 0:
        case 1: send_from(peer, bytes, length); break;
        case 2: send_from(stranger, bytes, length); break;
        case 3: conn_send(conn, bytes, length); break;
        case 4: conn_receive(conn, buffer, length); break;
        case 5:
            conn_query(conn);
            conn_ignore(conn);
            conn_peer_closed(conn);
            break;
        case 6: {
            int32_t incoming = 0, outgoing = 0;
            conn_stats(conn, &incoming, &outgoing);
            const auto* wrapper = static_cast<const Wrapper_data*>(conn->data);
            if (incoming < 0 || incoming > wrapper->inqueue_size || outgoing < 0 ||
                outgoing >= wrapper->outqueue_size)
                __builtin_trap();
            break;
        }
        case 7: clock_now += static_cast<uint32_t>(kind) << 4; break;
        }
        // What the conn sent goes nowhere but must not pile up.
        while (channel_receive(peer, buffer, sizeof buffer, nullptr) >= 0) {}
    }
    conn_close(conn);
    conn_close(listener);
    channel_close(peer);
    channel_close(stranger);
    return 0;
}
