#pragma once
// The 16-bit big-endian word transfers that every game message is made of.
// One sequence of transfer calls serves both directions: on a Send it
// appends each value, on a Receive it fills each variable.
#include <cstdint>
#include <vector>

#include "netplay/peer_wait.h"

struct Conn;

class Send_Receive {
public:
    virtual ~Send_Receive() = default;
    virtual void transfer_bool(bool& value) = 0;
    virtual void transfer_uint16(uint16_t& value) = 0;
    virtual void transfer_int(int& value) = 0;
};

// Collects a message and sends it to every destination when destroyed.
class Send : public Send_Receive {
public:
    explicit Send(std::vector<Conn*> destinations);
    ~Send() override;
    Send(const Send&) = delete;
    Send& operator=(const Send&) = delete;

    void transfer_bool(bool& value) override;
    void transfer_uint16(uint16_t& value) override;
    void transfer_int(int& value) override;

    const std::vector<uint8_t>& bytes() const { return buffer; }

private:
    void put(uint16_t word);

    std::vector<Conn*> destinations;
    std::vector<uint8_t> buffer;
};

// One received message, read word by word.  A read past its end yields 0 and
// marks the message as damaged; nothing beyond its bytes is ever touched.
class Receive : public Send_Receive {
public:
    // Waits, polling the conn, until a message is there or the wait runs out.
    Receive(Conn* conn, const Peer_wait& wait = Peer_wait::forever());
    // A message already in hand (tests and fuzzing).
    explicit Receive(std::vector<uint8_t> message);
    Receive(const Receive&) = delete;
    Receive& operator=(const Receive&) = delete;

    void transfer_bool(bool& value) override;
    void transfer_uint16(uint16_t& value) override;
    void transfer_int(int& value) override;

    bool arrived() const { return got_message; }
    // Every transfer found its word, and no byte is left over.
    bool read_exactly() const { return got_message && !overrun && read_offset == message.size(); }
    std::size_t size() const { return message.size(); }
    const std::vector<uint8_t>& bytes() const { return message; }

private:
    uint16_t take();

    std::vector<uint8_t> message;
    std::size_t read_offset = 0;
    bool got_message = false;
    bool overrun = false;
};

// Sends one message on a conn.  While the conn's window of unacknowledged
// messages is full (acknowledgements lost on a bad network) it keeps polling
// for them, up to wait_ms (peer_wait_ms when not given); false when the
// message never went.
bool send_message(Conn* conn, const std::vector<uint8_t>& bytes, const Peer_wait& wait);
bool send_message(Conn* conn, const std::vector<uint8_t>& bytes, long wait_ms);
bool send_message(Conn* conn, const std::vector<uint8_t>& bytes);
// Whether everything sent on a conn has been acknowledged (polls it once).
bool acknowledged(Conn* conn);
// How many messages sent on a conn still wait for their acknowledgement.
int32_t unacknowledged(Conn* conn);

// The word encoding on its own.
void put_word(std::vector<uint8_t>& bytes, uint16_t word);
uint16_t word_at(const uint8_t* bytes);
// The 16 bits of a word as an int, 0x8000 to 0xFFFF negative.
int sign_extend(uint16_t word);
