// The reliable layer: conns over a driver's channels (the wrapper driver).
#pragma once

#include <cstdint>
#include <cstdio>

#include "transport/driver.h"

struct Channel;
struct Conn;

extern Driver wrapper_driver;
extern Conn_config default_conn_config;
extern int32_t connect_counter;

constexpr int CONNECT_REQUEST_SIZE = 12;
constexpr int CONNECT_REPLY_SIZE = 136;
constexpr int ACK_PACKET_SIZE = 8;
constexpr int DATA_HEADER_SIZE = 4;
constexpr int PUMP_BUFFER_SIZE = 16384;
constexpr int MAX_MESSAGE_LENGTH = PUMP_BUFFER_SIZE - DATA_HEADER_SIZE;
constexpr int PUMP_DATAGRAMS = 10;
constexpr int LISTEN_DATAGRAMS = 32;
// Queue sizes past this would allocate far more than a game needs.
constexpr int32_t MAX_QUEUE_SIZE = 1 << 16;

struct Outgoing_entry {
    uint32_t sequence;
    bool acknowledged;
    bool sent;  // gone out at least once
    int32_t last_send_time;
    int32_t length;
    uint8_t* packet;  // 4 + length bytes, none when free
};

struct Incoming_entry {
    int32_t length;
    uint8_t* data;  // none when empty
};

struct Wrapper_data;

struct Pending_request {
    Pending_request* next;
    Channel* channel;
    char* address;
    uint32_t request_id;
    Wrapper_data* conn_data;
};

struct Wrapper_data {
    Channel* channel;
    uint8_t request[CONNECT_REQUEST_SIZE];
    Pending_request* pending;
    int32_t outqueue_size;
    int32_t inqueue_size;
    Outgoing_entry* outgoing;
    uint32_t oldest_unacked;
    uint32_t next_sequence;
    Incoming_entry* incoming;
    uint32_t next_deliver;
    Wrapper_data* listener;
    int32_t last_request_time;
    // Where data and acks must come from ("" until known).
    char expected_sender[ADDRESS_SIZE];
    // A listener that answers only the peers it has already accepted.
    bool refusing_newcomers;
    // The peer said it has closed its end.
    bool peer_closed;
};

int wrapper_init_conn(Conn* conn, const char* local_address);
// Whether the conn is one of this layer's (its driver borrowed the entries),
// not a driver's own.
bool is_wrapper_conn(const Conn* conn);
int wrapper_destroy_conn(Conn* conn);
int wrapper_listen(Conn* conn);
int wrapper_poll_listen(Conn* listening, Conn* accepted);
int wrapper_refuse_newcomers(Conn* listening);
int wrapper_say_closing(Conn* conn);
bool wrapper_peer_closed(Conn* conn);
int wrapper_connect(Conn* conn, const char* target);
int wrapper_poll_connect(Conn* conn);
int wrapper_send_message(Conn* conn, const void* bytes, int32_t length);
int wrapper_receive_message(Conn* conn, void* buffer, int32_t capacity);
int wrapper_query_message(Conn* conn);
int wrapper_ignore_message(Conn* conn);
int wrapper_queue_stats(Conn* conn, int32_t* incoming, int32_t* outgoing);
void wrapper_load_conn_config(Driver* driver, FILE* file, const char* section);
// Milliseconds until the conn has something to send again by the clock (a
// resend, a connect request): 0 when it is due now, INT32_MAX when nothing
// waits to go out.
int32_t wrapper_ms_to_due(const Conn* conn);

// Settings in force for a driver, kept within what works.
Conn_config conn_config_of(const Driver* driver);
int32_t outqueue_size_from_config(int32_t value);
int32_t inqueue_size_from_config(int32_t value);
int32_t resend_rate_from_config(int32_t value);
