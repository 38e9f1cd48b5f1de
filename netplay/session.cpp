#include "netplay/session.h"

#include "netplay/peer_wait.h"
#include "netplay/transfer.h"
#include "transport/conn.h"

Conn* server_conn = nullptr;
std::vector<Conn*> client_conns;
std::map<Conn*, int> conn_players;

void send_and_close(const std::vector<Conn*>& conns, const std::vector<unsigned char>& farewell)
{
    if (!farewell.empty())
        for (Conn* conn : conns)
            send_message(conn, farewell, Peer_wait::farewell_for_ms(farewell_wait_ms));
    Peer_wait::farewell_for_ms(farewell_wait_ms).until([&] {
        bool all = true;
        for (Conn* conn : conns)
            all = acknowledged(conn) && all;
        return all;
    });
    for (Conn* conn : conns)
        conn_close(conn);
}

void forget_session()
{
    for (Conn* conn : client_conns)
        conn_close(conn);
    client_conns.clear();
    conn_players.clear();
    if (server_conn)
        conn_close(server_conn);
    server_conn = nullptr;
}
