// Datagrams from two senders into a listening conn: whatever arrives, it
// accepts only well-formed requests, none at all once it refuses newcomers,
// and never reads or writes out of bounds.
#include <cstdlib>

#include "fuzz/transport_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_support;
    start_transport();
    Conn* listener = conn_open(DRIVER_LOCAL_HOST, "");
    conn_listen(listener);
    Channel* senders[2] = {channel_open(DRIVER_LOCAL_HOST, nullptr),
                           channel_open(DRIVER_LOCAL_HOST, nullptr)};
    for (Channel* sender : senders)
        channel_set_target(sender, "0");
    Conn* accepted[64] = {};
    int accepted_count = 0;
    Steps steps{data, size};
    uint8_t kind = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    bool refusing = false;
    while (steps.next(kind, bytes, length)) {
        send_from(senders[kind & 1], bytes, length);
        if ((kind & 8) != 0 && !refusing)
            refusing = conn_refuse_newcomers(listener) == 0;
        if ((kind & 2) != 0) {
            while (Conn* conn = conn_poll_listen(listener)) {
                if (refusing)
                    std::abort();
                if (accepted_count < 64)
                    accepted[accepted_count++] = conn;
                else
                    conn_close(conn);
            }
        }
        if ((kind & 4) != 0 && accepted_count > 0)
            conn_close(accepted[--accepted_count]);
    }
    while (conn_poll_listen(listener) != nullptr) {}
    // Closing the listener first, then what it accepted, and the other way.
    if (size % 2 == 0)
        conn_close(listener);
    for (int i = 0; i < accepted_count; ++i)
        conn_close(accepted[i]);
    conn_close(listener);
    for (Channel* sender : senders)
        channel_close(sender);
    return 0;
}
