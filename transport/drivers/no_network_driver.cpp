// "No network": always there, carries nothing.
#include <poll.h>

#include <cstring>

#include "transport/channel.h"
#include "transport/drivers/builtin_drivers.h"

namespace {
int answer_0() { return 0; }
// Any answer but 0 counts as detected, so this driver passes whenever it is asked.
int answer_2() { return 2; }
int open_channel(Channel* channel, const char*)
{
    std::strcpy(channel->local_address, "(n/a)");
    return 0;
}
int channel_0(Channel*) { return 0; }
int send_nowhere(Channel*, const void*, int32_t) { return 0; }
int receive_nothing(Channel*, void*, int32_t, char*) { return 0; }
// A conn can be opened and closed, but listening, connecting, sending and receiving on it are
// refused with -1.
int open_conn(Conn*, const char*) { return 0; }
int conn_0(Conn*) { return 0; }
int conn_refuse(Conn*) { return -1; }
int accept_nobody(Conn*, Conn*) { return 0; }
int connect_nowhere(Conn*, const char*) { return -1; }
int send_refused(Conn*, const void*, int32_t) { return -1; }
int receive_refused(Conn*, void*, int32_t) { return -1; }
// Either pointer may be null when the caller wants only the other figure.
int empty_queues(Conn*, int32_t* incoming, int32_t* outgoing)
{
    if (incoming != nullptr)
        *incoming = 0;
    if (outgoing != nullptr)
        *outgoing = 0;
    return 0;
}
void no_settings(Driver*, FILE*) {}
// Nothing ever arrives: the whole time is rest.
int rest_in_silence(Channel* const*, int32_t, int32_t limit_ms)
{
    // poll without descriptors is a plain sleep of limit_ms; a signal may end it early.
    poll(nullptr, 0, limit_ms);
    return 0;
}
void no_conn_settings(Driver*, FILE*, const char*) {}
}  // namespace

// init_conn is set, so driver_register leaves the conn entries alone instead of borrowing those of
// wrapper_driver.
Driver no_network_driver = {
    "No network", "No networking",  CLASS_NONE,      answer_2,        answer_0,
    answer_0,     nullptr,          nullptr,         open_channel,    channel_0,
    channel_0,    send_nowhere,     receive_nothing, channel_0,       open_conn,
    conn_0,       conn_refuse,      accept_nobody,   connect_nowhere, conn_refuse,
    send_refused, receive_refused,  conn_0,          conn_0,          empty_queues,
    no_settings,  no_conn_settings, nullptr,         rest_in_silence,
};
