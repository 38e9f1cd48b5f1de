// The reliable layer's four packets, byte for byte.
#pragma once

#include <cstdint>

#include "transport/reliable.h"

void put_u32_le(uint8_t* at, uint32_t value);
uint32_t get_u32_le(const uint8_t* at);
void put_u32_be(uint8_t* at, uint32_t value);
uint32_t get_u32_be(const uint8_t* at);

// "connect", NUL, then the id big-endian.
void build_connect_request(uint8_t* request, uint32_t request_id);
bool is_connect_request(const uint8_t* datagram, int length);
uint32_t connect_request_id(const uint8_t* request);

// Eight zero bytes, then the address text, NUL and zero padding.
void build_connect_reply(uint8_t* reply, const char* address);
// The reply's address text when the datagram is a well-formed reply (its
// text ends within the packet), else none.
const char* connect_reply_address(const uint8_t* datagram, int length);

// Four zero bytes, then "closing" and NUL: the conn's peer has closed it.
// Every other reader of the wire ignores it (four zero bytes, not an ack's
// length), so it can only tell, never mislead.
constexpr int CLOSING_NOTICE_SIZE = 12;
void build_closing_notice(uint8_t* notice);

enum class Datagram_kind { ignored, ack, data, closing };
Datagram_kind classify_datagram(const uint8_t* datagram, int length);

uint8_t* new_data_packet(uint32_t sequence, const void* bytes, int32_t length);
void build_ack(uint8_t* ack, const uint8_t* data_packet);
