#include "transport/drivers/internet/udp_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <vector>

namespace {

int make_non_blocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return -1;
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

int udp_socket_open(const sockaddr_in& where, bool share, int* fd, sockaddr_in* bound)
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0)
        return UDP_OPEN_NO_SOCKET;
    if (make_non_blocking(s) != 0) {
        close(s);
        return UDP_OPEN_NO_NONBLOCK;
    }
    const int reuse = share ? 1 : 0;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof *bound;
    if (bind(s, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(bound), &length) != 0) {
        close(s);
        return UDP_OPEN_NO_BIND;
    }
    *fd = s;
    return UDP_OPEN_OK;
}

void udp_socket_close(int fd) { close(fd); }

int udp_socket_enable_broadcast(int fd)
{
    const int on = 1;
    return setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 ? 0 : -1;
}

int udp_socket_send(int fd, const sockaddr_in& to, const void* bytes, size_t length)
{
    ssize_t sent;
    do
        sent = sendto(fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : 0;
}

int udp_socket_receive(int fd, void* buffer, size_t capacity, sockaddr_in* from)
{
    ssize_t got;
    do {
        socklen_t length = sizeof *from;
        // MSG_TRUNC answers the datagram's real length, so one cut to fit the
        // buffer is told apart from one that fitted.
        got = recvfrom(fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(from), &length);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    if (size_t(got) > capacity || got > INT_MAX)
        return -1;
    return int(got);
}

bool udp_socket_readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&p, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool udp_sockets_wait(const int* fds, size_t count, int limit_ms)
{
    std::vector<pollfd> ready(count);
    for (size_t i = 0; i < count; ++i)
        ready[i] = pollfd{fds[i], POLLIN, 0};
    return poll(ready.data(), ready.size(), limit_ms) > 0;
}
