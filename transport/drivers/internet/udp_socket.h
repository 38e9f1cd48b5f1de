#pragma once
#include <netinet/in.h>
#include <cstddef>

// Non-blocking UDP/IPv4 sockets: the calls the Internet driver makes.

enum {
    UDP_OPEN_OK = 0,
    UDP_OPEN_NO_SOCKET = 2,
    UDP_OPEN_NO_NONBLOCK = 3,
    UDP_OPEN_NO_BIND = 4,
};

// Opens a socket bound to `where` (port sharing when `share`) and reports the
// address actually bound. Answers a UDP_OPEN_ code; on failure nothing stays
// open.
int udp_socket_open(const sockaddr_in& where, bool share, int* fd, sockaddr_in* bound);

void udp_socket_close(int fd);

// Lets the socket send to the broadcast address: 0, or -1.
int udp_socket_enable_broadcast(int fd);

// One datagram: 0 when the socket took it, -1 otherwise.
int udp_socket_send(int fd, const sockaddr_in& to, const void* bytes, size_t length);

// One datagram into the buffer: its length; 0 when nothing is waiting; -1 on
// failure, also for a datagram longer than the capacity, which is then lost.
int udp_socket_receive(int fd, void* buffer, size_t capacity, sockaddr_in* from);

// Whether a datagram (or an error) is waiting, without waiting for one.
bool udp_socket_readable(int fd);

// Waits up to limit_ms until one of the sockets has a datagram (or an
// error) waiting; a signal handler that runs meanwhile ends the wait.
bool udp_sockets_wait(const int* fds, size_t count, int limit_ms);
