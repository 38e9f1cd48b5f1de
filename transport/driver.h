// A driver's operation table and the records every driver shares.
#pragma once

#include <cstdint>
#include <cstdio>

struct Channel;
struct Conn;
struct Driver;

// Address texts of channels and conns, NUL included.
constexpr int ADDRESS_SIZE = 128;

enum Driver_number : int32_t {
    DRIVER_NO_NETWORK = 1,
    DRIVER_LOCAL_HOST = 2,
    DRIVER_WINSOCK_DOS = 3,
    DRIVER_WINSOCK_WIN = 4,
    DRIVER_BERKELEY_SOCKETS = 5,
    DRIVER_IPX_DOS = 6,
    DRIVER_IPX_WIN = 7,
    DRIVER_IPX_LINUX = 8,
    DRIVER_SERIAL_DOS = 9,
    DRIVER_SERIAL_LINUX = 11,
    DRIVER_SERIAL_BEOS = 12,
    DRIVER_BEOS_SOCKETS = 13,
};

enum Driver_class : int32_t {
    CLASS_NONE = 0,
    CLASS_INTERNET = 1,
    CLASS_IPX = 2,
    CLASS_SERIAL = 3,
    CLASS_LOCAL = 4,
};

// The reliable layer's settings of one driver.
struct Conn_config {
    int32_t outqueue_size;  // entries, a power of two
    int32_t inqueue_size;   // entries, a power of two
    int32_t resend_rate;    // milliseconds
};

// A background look-up of an address text (prepare_address).  `result`
// must hold ADDRESS_SIZE bytes; `status` is 0 while running, 1 done, -1
// failed; `data` belongs to the driver.
struct Address_request {
    const char* address;
    char* result;
    volatile int32_t status;
    void* data;
};

// One driver: 29 entries in this order.  An empty entry is a null pointer.
struct Driver {
    const char* name;
    const char* description;
    int32_t driver_class;

    int (*detect)();
    int (*init)();
    int (*exit)();
    int (*prepare_address)(Address_request* request);
    int (*poll_prepare_address)(Address_request* request);

    int (*init_channel)(Channel* channel, const char* local_address);
    int (*destroy_channel)(Channel* channel);
    int (*update_target)(Channel* channel);
    int (*send_datagram)(Channel* channel, const void* bytes, int32_t length);
    int (*receive_datagram)(Channel* channel, void* buffer, int32_t capacity, char* sender);
    int (*query_datagram)(Channel* channel);

    int (*init_conn)(Conn* conn, const char* local_address);
    int (*destroy_conn)(Conn* conn);
    int (*listen)(Conn* conn);
    int (*poll_listen)(Conn* listening, Conn* accepted);
    int (*connect)(Conn* conn, const char* target);
    int (*poll_connect)(Conn* conn);
    int (*send_message)(Conn* conn, const void* bytes, int32_t length);
    int (*receive_message)(Conn* conn, void* buffer, int32_t capacity);
    int (*query_message)(Conn* conn);
    int (*ignore_message)(Conn* conn);
    int (*queue_stats)(Conn* conn, int32_t* incoming, int32_t* outgoing);

    void (*load_config)(Driver* driver, FILE* file);
    void (*load_conn_config)(Driver* driver, FILE* file, const char* section);
    Conn_config* conn_config;

    // Sleeps until a datagram may be waiting on one of the channels (all of
    // this driver's), for at most limit_ms; a signal handler that runs on
    // this thread may end it early.  Non-zero when one waits.  An empty
    // entry: the driver cannot wait, and the transport rests only briefly.
    int (*wait_datagrams)(Channel* const* channels, int32_t count, int32_t limit_ms);
};
