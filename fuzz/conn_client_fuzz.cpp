// Datagrams into a client conn waiting for its connect reply, from the
// server it asked and from a stranger; then a few messages if it connected.
#include "fuzz/transport_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_support;
    start_transport();
    Channel* server = channel_open(DRIVER_LOCAL_HOST, "3");
    Channel* stranger = channel_open(DRIVER_LOCAL_HOST, nullptr);
    Conn* client = conn_open(DRIVER_LOCAL_HOST, nullptr);
    if (server == nullptr || stranger == nullptr || client == nullptr)
        __builtin_trap();
    conn_connect(client, ":3");
    const char* client_address = static_cast<Wrapper_data*>(client->data)->channel->local_address;
    channel_set_target(server, client_address);
    channel_set_target(stranger, client_address);
    Steps steps{data, size};
    uint8_t kind = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    while (steps.next(kind, bytes, length)) {
        if ((kind & 0x80) != 0 && length >= 1) {
            // A reply carrying the rest as its address text, unterminated
            // when it fills the packet.
            uint8_t reply[CONNECT_REPLY_SIZE] = {};
            for (int32_t i = 1; i < length && 8 + i - 1 < CONNECT_REPLY_SIZE; ++i)
                reply[8 + i - 1] = bytes[i];
            if ((kind & 0x40) != 0)
                for (int i = 8 + length - 1; i < CONNECT_REPLY_SIZE; ++i)
                    reply[i] = 'x';
            send_from((kind & 1) != 0 ? stranger : server, reply, CONNECT_REPLY_SIZE);
        } else {
            send_from((kind & 1) != 0 ? stranger : server, bytes, length);
        }
        clock_now += kind & 0x3C;
        const int connected = conn_poll_connect(client);
        if (connected == 1) {
            conn_send(client, bytes, length);
            char buffer[64];
            conn_receive(client, buffer, sizeof buffer);
        }
    }
    conn_close(client);
    channel_close(server);
    channel_close(stranger);
    return 0;
}
