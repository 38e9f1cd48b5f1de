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

// How long a copy that leaves waits for the acknowledgement of its goodbye
// once the peer has all it sent before: the goodbye and three resends.  A
// peer that closes as soon as it has read our goodbye (as the plain wire
// rules do) never answers a resend, so a lost acknowledgement costs no more
// than this; the peer has all it needs to agree with us, and at worst waits
// for our goodbye itself.
extern long goodbye_wait_ms;

// Says goodbye on each conn, waits until each has parted and closes them,
// with every conn kept for a peer that is out.  A conn has parted when all
// it carried is acknowledged; when the peer has all we sent before the
// goodbye (acknowledged, shown by a message from it, or known to the caller:
// peers_have_the_rest) and goodbye_wait_ms has passed; or when its peer said
// goodbye too and has had farewell_wait_ms to hear our acknowledgement of
// it.  A peer that does none of these within peer_wait_ms is given up
// (false, and said on stderr).
// Kept conns that carry our goodbye hold up the leaving until it is
// acknowledged or their time is up (see keep_for_departed).
bool send_and_close(const std::vector<Conn*>& conns, const std::vector<unsigned char>& goodbye,
                    bool peers_have_the_rest = false);

// The conn of a peer that is out of the game stays open for a while, taking
// in (and so acknowledging) what the peer still resends.  A peer that left
// by its own word, or a server that left, is kept for goodbye_wait_ms: it
// resends its goodbye no longer; when the conn carries our own goodbye
// (said_goodbye) this copy's leaving waits for its acknowledgement within
// that time.  A client put out is kept until this copy leaves, to carry
// the farewell that tells it (it may come back), and the leaving waits up
// to three times farewell_wait_ms after it was put out.
void keep_for_departed(Conn* conn, bool said_goodbye);
void keep_until_the_end(Conn* conn);
// Lets the kept conns answer their peers, and closes those whose time is
// up; called while the game waits.
void tend_departed();
// Closes every conn of the session and forgets them.
void forget_session();
