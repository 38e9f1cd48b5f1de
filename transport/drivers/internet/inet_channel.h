#pragma once
#include <netinet/in.h>
#include <cstdint>

// The Internet driver's record of one channel (the channel's `data`).
struct Inet_channel {
    int sock;
    sockaddr_in target;  // all zero until a target was taken
    int32_t target_length;
};
