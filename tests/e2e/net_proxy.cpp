// Stands between a network test's client and its server, losing what it is
// told to; prints its front port, then forwards until its input ends.
//   net_proxy SERVER_PORT LOST_REPLIES [LOST_PAYLOAD in hex]
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "transport/internet_proxy.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: net_proxy SERVER_PORT LOST_REPLIES [LOST_PAYLOAD]\n");
        return 1;
    }
    Network_conditions conditions{"proxy"};
    conditions.lost_replies = std::atoi(argv[2]);
    for (const char* hex = argc == 4 ? argv[3] : ""; hex[0] && hex[1]; hex += 2)
        conditions.lost_payload.push_back(
            static_cast<uint8_t>(std::strtoul(std::string(hex, 2).c_str(), nullptr, 16)));
    Lossy_proxy proxy(conditions, std::atoi(argv[1]), 1u);
    std::printf("%d\n", proxy.front_port());
    std::fflush(stdout);
    for (;;) {
        proxy.step(5);
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 0) > 0) {
            char c;
            if (read(0, &c, 1) <= 0)
                return 0;
        }
    }
}
