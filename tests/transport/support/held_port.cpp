/*
 * Finds a free UDP port by binding random candidates until one bind succeeds, then keeps that
 * socket open as the claim on the number.
 */
#include "transport/support/held_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace {

// Below the system's port-0 range and the game's own ports (24785, 24786).
constexpr int LOWEST = 10000;
constexpr int HIGHEST = 24700;

int bound_socket(int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Binding every local address makes the bind fail if the port is in use on just one of them.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Held_port::Held_port()
{
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(LOWEST, HIGHEST);
    // If all 1000 tries fail, both fields stay -1 and number() shows it.
    for (int attempt = 0; attempt < 1000 && fd_ < 0; ++attempt) {
        const int port = pick(random);
        fd_ = bound_socket(port);
        if (fd_ >= 0)
            number_ = port;
    }
}

Held_port::~Held_port() { hand_over(); }

int Held_port::hand_over()
{
    if (fd_ >= 0)
        close(fd_);
    // Marks the socket as closed, so the destructor or a second call only returns the number.
    fd_ = -1;
    return number_;
}

int free_udp_port() { return Held_port().hand_over(); }
