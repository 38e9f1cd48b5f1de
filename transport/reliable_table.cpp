// The wrapper driver: the source of every borrowed conn entry.
#include "transport/reliable.h"

#include "transport/conn.h"

bool is_wrapper_conn(const Conn* conn)
{
    // Tests the init_conn entry rather than the table's address, so a copied table with the same
    // entry passes too; a conn without a driver gives false.
    return conn->driver != nullptr && conn->driver->init_conn == wrapper_init_conn;
}

// Entries are positional, so they must stay in the order of Driver's fields.
Driver wrapper_driver = {
    "Wrapper driver",
    "",
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    wrapper_init_conn,
    wrapper_destroy_conn,
    wrapper_listen,
    wrapper_poll_listen,
    wrapper_connect,
    wrapper_poll_connect,
    wrapper_send_message,
    wrapper_receive_message,
    wrapper_query_message,
    wrapper_ignore_message,
    wrapper_queue_stats,
    nullptr,
    wrapper_load_conn_config,
    nullptr,
    nullptr,
};
