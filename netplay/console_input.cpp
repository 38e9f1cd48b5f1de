/*
 * Feeds a stream from a descriptor by polling in short slices, so that a stop request is noticed
 * between two slices and ends the input.
 */
#include "netplay/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "netplay/peer_wait.h"

namespace {
// How often a waiting read looks whether a stop was asked.
constexpr int LOOK_MS = 50;
}  // namespace

Console_input::int_type Console_input::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    for (;;) {
        if (stop_asked())
            return traits_type::eof();
        pollfd ready{fd, POLLIN, 0};
        const int answer = poll(&ready, 1, LOOK_MS);
        if (answer < 0 && errno != EINTR)
            return traits_type::eof();
        // A timeout or an interrupting signal goes back to the top, where the stop is looked at
        // again.
        if (answer <= 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return traits_type::eof();
        setg(buffer, buffer, buffer + got);
        return traits_type::to_int_type(*gptr());
    }
}
