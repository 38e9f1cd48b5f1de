#pragma once
// The game's messages, written and read word by word (each word most
// significant byte first), as a copy built from the wire rules alone reads
// them: a message that holds fewer words than are read yields 0 for the
// missing ones.
#include <cstdint>
#include <vector>

class Plain_conn;

class Words_out {
public:
    void transfer_int(int value) { put(static_cast<uint16_t>(value)); }
    void transfer_uint16(uint16_t value) { put(value); }
    void transfer_bool(bool value) { put(value ? 1 : 0); }
    std::vector<uint8_t> bytes;

private:
    void put(uint16_t word)
    {
        bytes.push_back(static_cast<uint8_t>(word >> 8));
        bytes.push_back(static_cast<uint8_t>(word));
    }
};

class Words_in {
public:
    explicit Words_in(std::vector<uint8_t> message) : bytes(std::move(message)) {}
    int transfer_int() { return static_cast<int16_t>(take()); }
    uint16_t transfer_uint16() { return take(); }
    bool transfer_bool() { return take() != 0; }

private:
    uint16_t take()
    {
        uint16_t word = 0;
        if (offset + 2 <= bytes.size())
            word = static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
        offset += 2;
        return word;
    }
    std::vector<uint8_t> bytes;
    std::size_t offset = 0;
};

// Waits, polling, until the conn has a message in order and takes it; the
// program ends (code 4) when the peer's wait is given up.
std::vector<uint8_t> receive_whole(Plain_conn& conn);

// Every word of the message is 0x8000: a departure word or a farewell.
bool all_gone(const std::vector<uint8_t>& message);
