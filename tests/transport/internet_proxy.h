#pragma once
// A datagram proxy between an Internet-driver client and its server that
// loses, duplicates, reorders and delays what it forwards.
//
// The client connects to the proxy's front port. The server's connect reply
// names the channel it opened for the client; the proxy puts a relay port of
// its own in its place, so the whole exchange keeps passing through it:
//
//   client -> front    -> upstream -> server's listening port
//   client -> relay    -> upstream -> server's channel for the client
//   and back the same way.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

struct Network_conditions {
    const char* name;
    double loss = 0;       // share of datagrams dropped
    double duplicate = 0;  // share sent twice
    double reorder = 0;    // share held back behind later ones
    int delay_ms = 0;      // added to every datagram
    int lost_replies = 0;  // connect replies dropped before any gets through
    // Data from the server's channel carrying exactly this is dropped, each
    // time it is sent again too; empty: none.
    std::vector<uint8_t> lost_payload = {};
};

class Lossy_proxy {
public:
    Lossy_proxy(const Network_conditions& conditions, int server_port, unsigned seed)
        : conditions_(conditions), random_(seed)
    {
        server_listen_ = loopback(server_port);
        front_ = open_socket();
        upstream_ = open_socket();
    }
    ~Lossy_proxy()
    {
        close(front_);
        close(upstream_);
        if (relay_ >= 0)
            close(relay_);
    }
    Lossy_proxy(const Lossy_proxy&) = delete;
    Lossy_proxy& operator=(const Lossy_proxy&) = delete;

    int front_port() const { return port_of(front_); }
    int forwarded() const { return forwarded_; }

    // Forwards what arrives for at most wait_ms, then sends what has come due.
    void step(int wait_ms)
    {
        pollfd fds[3] = {{front_, POLLIN, 0}, {upstream_, POLLIN, 0}, {relay_, POLLIN, 0}};
        const int count = relay_ >= 0 ? 3 : 2;
        if (!held_.empty())
            wait_ms = std::max(0, std::min<int>(wait_ms, int(held_.begin()->first - now_ms())));
        if (poll(fds, count, wait_ms) > 0) {
            if (fds[0].revents & POLLIN)
                from_client(front_);
            if (fds[1].revents & POLLIN)
                from_server();
            if (count == 3 && (fds[2].revents & POLLIN))
                from_client(relay_);
        }
        release_due();
    }

private:
    struct Datagram {
        int socket;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };

    static sockaddr_in loopback(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        return a;
    }
    static int open_socket()
    {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in any = loopback(0);
        if (s < 0 || bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
            std::perror("proxy socket");
        return s;
    }
    static int port_of(int s)
    {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
        return ntohs(a.sin_port);
    }
    static int64_t now_ms()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    static bool same(const sockaddr_in& a, const sockaddr_in& b)
    {
        return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
    }

    std::vector<uint8_t> take(int s, sockaddr_in* from)
    {
        std::vector<uint8_t> bytes(65536);
        socklen_t length = sizeof *from;
        const ssize_t got =
            recvfrom(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(from), &length);
        bytes.resize(got < 0 ? 0 : size_t(got));
        return bytes;
    }

    void from_client(int at)
    {
        sockaddr_in from{};
        std::vector<uint8_t> bytes = take(at, &from);
        client_ = from;
        have_client_ = true;
        schedule({upstream_, at == front_ ? server_listen_ : server_peer_, std::move(bytes)});
    }

    void from_server()
    {
        sockaddr_in from{};
        std::vector<uint8_t> bytes = take(upstream_, &from);
        if (!have_client_)
            return;
        if (same(from, server_listen_)) {
            if (bytes.size() == 136) {
                point_reply_at_relay(bytes);
                if (lost_replies_ < conditions_.lost_replies) {
                    ++lost_replies_;
                    return;
                }
            }
            schedule({front_, client_, std::move(bytes)});
        } else {
            if (!conditions_.lost_payload.empty() &&
                bytes.size() == 4 + conditions_.lost_payload.size() &&
                std::equal(bytes.begin() + 4, bytes.end(), conditions_.lost_payload.begin()))
                return;
            schedule({relay_ >= 0 ? relay_ : front_, client_, std::move(bytes)});
        }
    }

    // The reply names the server's channel for the client: note it, and name
    // the relay instead.
    void point_reply_at_relay(std::vector<uint8_t>& reply)
    {
        const char* text = reinterpret_cast<const char*>(reply.data() + 8);
        const char* colon = static_cast<const char*>(std::memchr(text, ':', 128));
        if (!colon)
            return;
        server_peer_ = loopback(std::atoi(colon + 1));
        if (relay_ < 0)
            relay_ = open_socket();
        std::memset(reply.data() + 8, 0, 128);
        std::snprintf(reinterpret_cast<char*>(reply.data() + 8), 128, ":%d", port_of(relay_));
    }

    void schedule(Datagram d)
    {
        std::uniform_real_distribution<double> chance(0, 1);
        if (chance(random_) < conditions_.loss)
            return;
        const int copies = chance(random_) < conditions_.duplicate ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            int64_t at = now_ms() + conditions_.delay_ms;
            if (chance(random_) < conditions_.reorder)
                at += 5 + int64_t(chance(random_) * 60);
            held_.emplace(at, d);
        }
    }

    void release_due()
    {
        const int64_t now = now_ms();
        while (!held_.empty() && held_.begin()->first <= now) {
            const Datagram& d = held_.begin()->second;
            sendto(d.socket, d.bytes.data(), d.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
            ++forwarded_;
            held_.erase(held_.begin());
        }
    }

    Network_conditions conditions_;
    std::mt19937 random_;
    sockaddr_in server_listen_{}, server_peer_{}, client_{};
    bool have_client_ = false;
    int front_ = -1, upstream_ = -1, relay_ = -1;
    std::multimap<int64_t, Datagram> held_;
    int forwarded_ = 0;
    int lost_replies_ = 0;
};
