/*
 * Turns values into 16-bit words and back, and moves whole messages over conns within the limit of
 * a Peer_wait. A Send gathers words in its buffer and hands them to send_message for each
 * destination when it is destroyed; a Receive takes its message in the constructor, and take then
 * deals out the words in order. No types or names travel with the values, so both sides must make
 * the same transfer calls in the same order.
 */
#include "netplay/transfer.h"

#include "transport/conn.h"

void put_word(std::vector<uint8_t>& bytes, uint16_t word)
{
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
}

uint16_t word_at(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

int sign_extend(uint16_t word) { return static_cast<int16_t>(word); }

Send::Send(std::vector<Conn*> destinations) : destinations(std::move(destinations)) {}

Send::~Send()
{
    // The transport refuses empty messages; one that never goes is noticed
    // by the peer's wait, not here.
    if (buffer.empty())
        return;
    for (Conn* conn : destinations)
        send_message(conn, buffer);
}

bool send_message(Conn* conn, const std::vector<uint8_t>& bytes)
{
    return send_message(conn, bytes, peer_wait_ms);
}

bool send_message(Conn* conn, const std::vector<uint8_t>& bytes, long wait_ms)
{
    return send_message(conn, bytes, Peer_wait::for_ms(wait_ms));
}

bool send_message(Conn* conn, const std::vector<uint8_t>& bytes, const Peer_wait& wait)
{
    return wait.until([&] {
        if (conn_send(conn, bytes.data(), static_cast<int32_t>(bytes.size())) == 0)
            return true;
        conn_query(conn);  // takes acknowledgements in, resends what is due
        return false;
    });
}

int32_t unacknowledged(Conn* conn)
{
    int32_t outgoing = 0;
    conn_stats(conn, nullptr, &outgoing);
    return outgoing;
}

bool acknowledged(Conn* conn)
{
    conn_query(conn);  // drives resends and takes the acknowledgements in
    return unacknowledged(conn) == 0;
}

void Send::put(uint16_t word) { put_word(buffer, word); }
void Send::transfer_bool(bool& value) { put(value ? 1 : 0); }
void Send::transfer_uint16(uint16_t& value) { put(value); }
// Only the low 16 bits travel: -2 goes as 0xFFFE and is read back as -2, but 40000 would come back
// as -25536.
void Send::transfer_int(int& value) { put(static_cast<uint16_t>(value & 0xFFFF)); }

Receive::Receive(Conn* conn, const Peer_wait& wait)
{
    int length = 0;
    wait.until([&] { return (length = conn_query(conn)) > 0; });
    // The time ran out without a message; arrived() stays false.
    if (length <= 0)
        return;
    message.resize(static_cast<std::size_t>(length));
    const int got = conn_receive(conn, message.data(), length);
    // A read that fails or comes up short leaves no partial message behind.
    if (got != length) {
        message.clear();
        return;
    }
    got_message = true;
}

Receive::Receive(std::vector<uint8_t> bytes) : message(std::move(bytes)), got_message(true) {}

uint16_t Receive::take()
{
    // The offset stays put and overrun stays set, so read_exactly() is false from here on. Three
    // bytes give one word, then zeros.
    if (read_offset + 2 > message.size()) {
        overrun = true;
        return 0;
    }
    const uint16_t word = word_at(message.data() + read_offset);
    read_offset += 2;
    return word;
}

void Receive::transfer_bool(bool& value) { value = take() != 0; }
void Receive::transfer_uint16(uint16_t& value) { value = take(); }
void Receive::transfer_int(int& value) { value = sign_extend(take()); }
