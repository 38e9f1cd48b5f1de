#pragma once
// The links of a network game: who is connected to whom, and as which player.
// client_count and local_player live with the round set-up, which reads them.
#include <map>
#include <vector>

struct Conn;

// A client's conn to its server; none on the server and once the server left.
extern Conn* server_conn;
// The server's conns to its clients, in order of connection.
extern std::vector<Conn*> client_conns;
// The server's player number of each client conn.
extern std::map<Conn*, int> conn_players;

// Says goodbye on each conn, waits until each has parted and closes them,
// with every conn kept for a departed peer.  A conn has parted when all it
// carried is acknowledged, or when its peer said goodbye too and has had
// farewell_wait_ms to hear our acknowledgement of it; a peer that does
// neither within peer_wait_ms is given up (false, and said on stderr).  A
// kept conn closes once our goodbye on it is acknowledged, or after three
// times farewell_wait_ms.
bool send_and_close(const std::vector<Conn*>& conns, const std::vector<unsigned char>& goodbye);

// The conn of a peer that is out of the game stays open: the peer may still
// resend what it has not seen acknowledged, and our last message to it (a
// farewell) may still have to be resent.  Closed by send_and_close.
void keep_for_departed(Conn* conn);
// Lets the kept conns answer their peers; called while the game waits.
void tend_departed();
// Closes every conn of the session and forgets them.
void forget_session();
