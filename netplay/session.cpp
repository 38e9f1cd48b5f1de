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
long goodbye_wait_ms = 1750;

namespace {
struct Kept {
    Conn* conn;
    uint32_t since;
    bool said_goodbye;   // it carries our goodbye
    bool until_the_end;  // a client put out
};
std::vector<Kept> departed;

struct Parting {
    Conn* conn;
    uint32_t goodbye_sent;
    bool has_the_rest;  // the peer has read all we sent before the goodbye
    std::optional<uint32_t> goodbye_heard;
};

bool lingered(uint32_t since, long ms) { return now_ms() - since >= static_cast<uint32_t>(ms); }

// A kept conn that carries our goodbye holds the leaving up until all it
// carried is acknowledged, or its time is up: a farewell to a client put
// out is resent for a few periods more; a client's answer to the farewell
// (and the word before it, which shows the server that it has the last
// relay) for what is left of goodbye_wait_ms.  A conn kept only to answer
// its peer holds nobody up.
bool kept_done(const Kept& kept)
{
    if (!kept.said_goodbye || acknowledged(kept.conn))
        return true;
    return lingered(kept.since, kept.until_the_end ? 3 * farewell_wait_ms : goodbye_wait_ms);
}

bool kept_expired(const Kept& kept)
{
    return !kept.until_the_end && lingered(kept.since, goodbye_wait_ms);
}

// Reads what the peer sent.  Anything at all says that the peer has read
// all we sent before: in lock-step a client sends its next word only once
// it has the relay.
void hear_peer(Parting& p)
{
    for (int length; (length = conn_query(p.conn)) > 0;) {
        std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
        conn_receive(p.conn, bytes.data(), length);
        p.has_the_rest = true;
        if (is_goodbye(bytes) && !p.goodbye_heard)
            p.goodbye_heard = now_ms();
    }
}

// Once the peer has all it needs to agree with us, only our goodbye is
// missing there: a peer that closed at once has read that too, and its lost
// acknowledgement is not waited out.
bool parted(Parting& p, bool said_goodbye)
{
    hear_peer(p);
    const int32_t outgoing = unacknowledged(p.conn);
    p.has_the_rest = p.has_the_rest || outgoing <= 1;
    return outgoing == 0 ||
           (said_goodbye && p.has_the_rest && lingered(p.goodbye_sent, goodbye_wait_ms)) ||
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

bool send_and_close(const std::vector<Conn*>& conns, const std::vector<unsigned char>& goodbye,
                    bool peers_have_the_rest)
{
    std::vector<Parting> partings;
    for (Conn* conn : conns) {
        if (!goodbye.empty())
            send_message(conn, goodbye, Peer_wait::farewell_for_ms(farewell_wait_ms));
        partings.push_back({conn, now_ms(), peers_have_the_rest, std::nullopt});
    }
    std::vector<bool> done(partings.size(), false);
    const bool all = Peer_wait::farewell_for_ms(peer_wait_ms).until([&] {
        tend_departed();
        bool everyone = true;
        for (std::size_t i = 0; i < partings.size(); ++i)
            everyone = (done[i] = parted(partings[i], !goodbye.empty()) || done[i]) && everyone;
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

void keep_for_departed(Conn* conn, bool said_goodbye)
{
    departed.push_back({conn, now_ms(), said_goodbye, false});
}

void keep_until_the_end(Conn* conn) { departed.push_back({conn, now_ms(), true, true}); }

void tend_departed()
{
    for (auto it = departed.begin(); it != departed.end();) {
        // Taking the datagrams in acknowledges them; what the peer sends
        // now is of no use.
        while (conn_query(it->conn) > 0)
            conn_ignore(it->conn);
        if (kept_expired(*it)) {
            conn_close(it->conn);
            it = departed.erase(it);
        } else {
            ++it;
        }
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
