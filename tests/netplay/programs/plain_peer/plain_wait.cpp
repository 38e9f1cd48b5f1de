/*
 * Builds the blocking waits from a polled condition under one shared time limit, whose expiry ends
 * the whole program.
 */
#include "plain_wait.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "plain_conn.h"
#include "plain_messages.h"

long give_up_ms = 60000;

void give_up(const std::string& why)
{
    std::fprintf(stderr, "plain peer: %s\n", why.c_str());
    std::fflush(stdout);
    // _Exit runs no destructors and need not flush streams, hence the flush of stdout above.
    std::_Exit(4);
}

// A short sleep between polls spares the machine the tests share; the
// answers on the wire are the same.
void wait_polling(const std::function<bool()>& poll)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(give_up_ms);
    while (!poll()) {
        if (std::chrono::steady_clock::now() > end)
            give_up("gave up waiting");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::vector<uint8_t> receive_whole(Plain_conn& conn)
{
    wait_polling([&] { return conn.query() > 0; });
    // query pumped a non-empty message into the next slot, so the optional holds a value.
    return *conn.receive();
}

bool all_gone(const std::vector<uint8_t>& message)
{
    // An empty message would otherwise pass the loop and count as a goodbye.
    if (message.empty() || message.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < message.size(); i += 2)
        if (message[i] != 0x80 || message[i + 1] != 0)
            return false;
    return true;
}
