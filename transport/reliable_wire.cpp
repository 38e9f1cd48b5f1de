/*
 * Writes and reads the reliable layer's packets as raw bytes; apart from new_data_packet, which
 * allocates, the builders fill buffers the caller supplies. A datagram's first four bytes, read
 * little-endian, steer classify_datagram: nonzero is a data packet's sequence number, while zero
 * leaves length and text to tell an ack from a closing notice. Connect requests and replies have
 * tests of their own.
 */
#include "transport/reliable_wire.h"

#include <cstring>
#include <new>

namespace {
const uint8_t connect_text[8] = {'c', 'o', 'n', 'n', 'e', 'c', 't', '\0'};

bool all_zero(const uint8_t* at, int length)
{
    for (int i = 0; i < length; ++i) {
        if (at[i] != 0)
            return false;
    }
    return true;
}
}  // namespace

void put_u32_le(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32_le(const uint8_t* at)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more can't overflow a signed
    // int.
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

void put_u32_be(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

uint32_t get_u32_be(const uint8_t* at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

void build_connect_request(uint8_t* request, uint32_t request_id)
{
    std::memcpy(request, connect_text, sizeof connect_text);
    put_u32_be(request + 8, request_id);
}

bool is_connect_request(const uint8_t* datagram, int length)
{
    return length == CONNECT_REQUEST_SIZE &&
           std::memcmp(datagram, connect_text, sizeof connect_text) == 0;
}

uint32_t connect_request_id(const uint8_t* request) { return get_u32_be(request + 8); }

void build_connect_reply(uint8_t* reply, const char* address)
{
    std::memset(reply, 0, CONNECT_REPLY_SIZE);
    // Leaves room for a NUL from the zeroed buffer; longer text is cut.
    const size_t length = strnlen(address, ADDRESS_SIZE - 1);
    std::memcpy(reply + 8, address, length);
}

const char* connect_reply_address(const uint8_t* datagram, int length)
{
    if (length != CONNECT_REPLY_SIZE || !all_zero(datagram, 8))
        return nullptr;
    const auto* text = reinterpret_cast<const char*>(datagram + 8);
    if (std::memchr(text, '\0', ADDRESS_SIZE) == nullptr)
        return nullptr;
    // Points into datagram, so it lasts no longer than that buffer.
    return text;
}

void build_closing_notice(uint8_t* notice)
{
    std::memset(notice, 0, DATA_HEADER_SIZE);
    std::memcpy(notice + DATA_HEADER_SIZE, "closing", 8);
}

Datagram_kind classify_datagram(const uint8_t* datagram, int length)
{
    if (length < DATA_HEADER_SIZE)
        return Datagram_kind::ignored;
    // Sequence zero can't carry data: such a packet is settled here and never reaches the data
    // case below.
    if (get_u32_le(datagram) == 0) {
        if (length == CLOSING_NOTICE_SIZE &&
            std::memcmp(datagram + DATA_HEADER_SIZE, "closing", 8) == 0)
            return Datagram_kind::closing;
        return length == ACK_PACKET_SIZE ? Datagram_kind::ack : Datagram_kind::ignored;
    }
    return length > DATA_HEADER_SIZE ? Datagram_kind::data : Datagram_kind::ignored;
}

uint8_t* new_data_packet(uint32_t sequence, const void* bytes, int32_t length)
{
    // The caller owns the array and frees it with delete[]; null means no memory. length must not
    // be negative.
    auto* packet = new (std::nothrow) uint8_t[DATA_HEADER_SIZE + static_cast<size_t>(length)];
    if (packet == nullptr)
        return nullptr;
    put_u32_le(packet, sequence);
    std::memcpy(packet + DATA_HEADER_SIZE, bytes, static_cast<size_t>(length));
    return packet;
}

void build_ack(uint8_t* ack, const uint8_t* data_packet)
{
    std::memset(ack, 0, 4);
    // Copies the sequence still in wire order, so no conversion is needed.
    std::memcpy(ack + 4, data_packet, 4);
}
