// Shared by the transport's fuzz targets: a running transport on a clock
// the input moves, and a reader that cuts the input into steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transport/transport.h"

namespace fuzz_support {
inline uint32_t clock_now = 1000;

inline int32_t fuzz_clock() { return static_cast<int32_t>(clock_now); }

inline void start_transport()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    set_timer_hook(fuzz_clock);
    transport_init();
    driver_init(DRIVER_LOCAL_HOST);
}

// Each step: one byte of kind, one byte of length, then that many bytes
// (cut short at the end of the input).
struct Steps {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool next(uint8_t& kind, const uint8_t*& bytes, int32_t& length)
    {
        if (at + 2 > size)
            return false;
        kind = data[at];
        size_t wanted = data[at + 1];
        at += 2;
        if (wanted > size - at)
            wanted = size - at;
        bytes = data + at;
        length = static_cast<int32_t>(wanted);
        at += wanted;
        return true;
    }
};

inline void send_from(Channel* channel, const uint8_t* bytes, int32_t length)
{
    // An empty step still sends an empty datagram.
    static const uint8_t nothing = 0;
    channel_send(channel, length > 0 ? bytes : &nothing, length);
}
}  // namespace fuzz_support
