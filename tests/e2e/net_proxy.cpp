// Stands between a network test's client and its server, losing what it is
// told to; prints its front port, then forwards until its input ends.
//   net_proxy SERVER_PORT LOST_REPLIES
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "transport/internet_proxy.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: net_proxy SERVER_PORT LOST_REPLIES\n");
        return 1;
    }
    Network_conditions conditions{"proxy"};
    conditions.lost_replies = std::atoi(argv[2]);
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
