#include "netplay/session.h"

#include <iostream>
#include <optional>
#include <string>

#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/transfer.h"
#include "transport/conn.h"

Conn* server_conn = nullptr;
std::vector<Conn*> client_conns;
std::map<Conn*, int> conn_players;

namespace {
struct Kept {
    Conn* conn;
    uint32_t since;
};
std::vector<Kept> departed;

struct Parting {
    Conn* conn;
    std::optional<uint32_t> goodbye_heard;
};

bool lingered(uint32_t since, long ms)
{
    return now_ms() - since >= static_cast<uint32_t>(ms);
}

// Every kept conn carried our goodbye.  Once it is acknowledged the peer
// knows, and leaves by itself; until then it is resent for a few periods
// more, for a peer that said goodbye and waits to hear from us.
bool kept_done(const Kept& kept)
{
    return acknowledged(kept.conn) || lingered(kept.since, 3 * farewell_wait_ms);
}

// Reads what the peer sent; answers whether its goodbye was among it.
bool heard_goodbye(Conn* conn)
{
    bool goodbye = false;
    for (int length; (length = conn_query(conn)) > 0;) {
        std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
        conn_receive(conn, bytes.data(), length);
        goodbye = goodbye || is_goodbye(bytes);
    }
    return goodbye;
}

bool parted(Parting& p)
{
    if (heard_goodbye(p.conn) && !p.goodbye_heard)
        p.goodbye_heard = now_ms();
    return acknowledged(p.conn) ||
           (p.goodbye_heard && lingered(*p.goodbye_heard, farewell_wait_ms));
}

void say_given_up(Conn* conn)
{
    const auto player = conn_players.find(conn);
    const bool client = player != conn_players.end();
    const std::string number = client ? std::to_string(player->second) : "";
    // A stop cuts the wait short: the peer was not given its time.
    if (stop_asked())
        std::cerr << "Stopped: leaving without waiting for "
                  << (client ? "player " + number : "the server") << " to acknowledge\n";
    else
        std::cerr << (client ? "Player " + number : "The server") << " has not answered for "
                  << peer_wait_ms / 1000 << " seconds; leaving without its acknowledgement\n";
}

void close_departed()
{
    for (const Kept& kept : departed)
        conn_close(kept.conn);
    departed.clear();
}
}  // namespace

bool send_and_close(const std::vector<Conn*>& conns, const std::vector<unsigned char>& goodbye)
{
    std::vector<Parting> partings;
    for (Conn* conn : conns) {
        if (!goodbye.empty())
            send_message(conn, goodbye, Peer_wait::farewell_for_ms(farewell_wait_ms));
        partings.push_back({conn, std::nullopt});
    }
    std::vector<bool> done(partings.size(), false);
    const bool all = Peer_wait::farewell_for_ms(peer_wait_ms).until([&] {
        tend_departed();
        bool everyone = true;
        for (std::size_t i = 0; i < partings.size(); ++i)
            everyone = (done[i] = parted(partings[i]) || done[i]) && everyone;
        for (const Kept& kept : departed)
            everyone = kept_done(kept) && everyone;
        return everyone;
    });
    for (std::size_t i = 0; i < partings.size(); ++i) {
        if (!done[i])
            say_given_up(partings[i].conn);
        conn_close(partings[i].conn);
    }
    close_departed();
    return all;
}

void keep_for_departed(Conn* conn) { departed.push_back({conn, now_ms()}); }

void tend_departed()
{
    for (const Kept& kept : departed) {
        // Taking the datagrams in acknowledges them; what the peer sends
        // now is of no use.
        while (conn_query(kept.conn) > 0)
            conn_ignore(kept.conn);
    }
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
    close_departed();
}
