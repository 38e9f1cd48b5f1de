// A running transport with the hand-moved clock, and helpers that speak
// the reliable layer's wire format from a bare channel, so a test can play
// either end of a conn byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "transport/transport.h"

class Transport_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

using Bytes = std::vector<uint8_t>;

Bytes connect_request(uint32_t id);
Bytes data_packet(uint32_t sequence, const std::string& message);
Bytes ack_packet(uint32_t sequence);
Bytes connect_reply(const std::string& address);

// Every datagram waiting on a channel, in order (sender texts in `senders`).
std::vector<Bytes> drain(Channel* channel, std::vector<std::string>* senders = nullptr);

// A listening conn on local port 0 and a bare channel that connected to it
// as a client: `accepted` is the server's conn for that channel, and the
// channel targets it.
struct Raw_client {
    Conn* listener = nullptr;
    Channel* channel = nullptr;
    Conn* accepted = nullptr;
    void open(uint32_t request_id = 0x01020304u);
};

// A client conn and a server conn over the local host driver, connected.
struct Local_pair {
    Conn* listener = nullptr;
    Conn* client = nullptr;
    Conn* server = nullptr;
    void open(int32_t driver_number = DRIVER_LOCAL_HOST, const char* listen_address = "",
              const char* target = ":0");
};

// Reads the next message of a conn; "" when none is waiting.
std::string receive_text(Conn* conn, int32_t capacity = 1024);
