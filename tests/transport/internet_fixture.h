#pragma once
// What the Internet driver's tests share: a running transport, the driver's
// settings put back afterwards, and free loopback ports.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "transport/drivers/internet/inet_lookup.h"
#include "transport/drivers/internet/inet_settings.h"
#include "transport/support/held_port.h"
#include "transport/transport.h"

inline sockaddr_in loopback_address(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
}

// Sockets this process holds open (a failed open must leave none behind).
inline int open_sockets()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            char link[64] = "";
            const std::string path = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(path.c_str(), link, sizeof link - 1) > 0 &&
                std::strncmp(link, "socket:", 7) == 0)
                ++count;
        }
        closedir(dir);
    }
    return count;
}

inline std::string text_of(int port) { return ":" + std::to_string(port); }

// A plain UDP socket that plays the other side in wire tests.
struct Raw_peer {
    Raw_peer()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(0);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~Raw_peer() { close(fd); }
    Raw_peer(const Raw_peer&) = delete;
    Raw_peer& operator=(const Raw_peer&) = delete;

    void send_to(int to_port, const std::string& bytes) const
    {
        sockaddr_in to = loopback_address(to_port);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // One datagram when one arrives within wait_ms; "" otherwise.
    std::string take(int wait_ms, int* from_port = nullptr) const
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0)
            return "";
        char buffer[65536];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got =
            recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (from_port)
            *from_port = ntohs(from.sin_port);
        return got > 0 ? std::string(buffer, size_t(got)) : std::string();
    }
    int fd = -1;
    int port = 0;
};

class Internet_driver_test : public testing::Test {
protected:
    void SetUp() override
    {
        saved_port_ = inet_default_port;
        saved_forceport_ = inet_forceport;
        saved_disabled_ = inet_disabled;
        ASSERT_EQ(transport_init(), 0);
        saved_conns_ =
            winsock_win_driver.conn_config ? *winsock_win_driver.conn_config : default_conn_config;
        // Never the game's own port: other tests and players may use it.
        inet_default_port = free_udp_port();
    }
    void TearDown() override
    {
        transport_shutdown();
        inet_default_port = saved_port_;
        inet_forceport = saved_forceport_;
        inet_disabled = saved_disabled_;
        if (winsock_win_driver.conn_config)
            *winsock_win_driver.conn_config = saved_conns_;
        inet_set_lookup(nullptr);
        for (const std::string& path : files_)
            std::remove(path.c_str());
    }

    // Loads a configuration file of the given text; answers the loader's result.
    int load_config(const std::string& text)
    {
        char path[] = "/tmp/corvane-inet-cfg-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0)
            return -1;
        if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
            return -1;
        close(fd);
        files_.push_back(path);
        return transport_config_load(path);
    }

private:
    int32_t saved_port_ = 0, saved_forceport_ = 0, saved_disabled_ = 0;
    Conn_config saved_conns_{16, 16, 500};
    std::vector<std::string> files_;
};
