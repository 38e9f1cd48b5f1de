#pragma once
// Network play inside one process: a running transport over the local host
// driver with a hand-moved clock, and conns between "copies" that the test
// plays itself, so the real exchange code runs against scripted peers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "transport/support/local_fixture.h"

using Bytes = std::vector<uint8_t>;

class Net_test : public Transport_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // `count` client conns connected to one listener: for each, the
    // client's end and the server's end.
    struct Link {
        Conn* client;
        Conn* server;
    };
    std::vector<Link> connect(int count);
    // This copy serves `count` clients, players 0 to count - 1, as player
    // `count`: their links, the server's ends in the session.
    std::vector<Link> serve(int count);

    static void send_bytes(Conn* conn, const Bytes& bytes);
    // The next message of a conn (polled a while); empty when none came.
    static Bytes next_message(Conn* conn);

    Conn* listener = nullptr;
    long saved_peer_wait = 0;
    long saved_farewell_wait = 0;
};
