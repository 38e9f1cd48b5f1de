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

// Says goodbye on each conn and closes them: the message goes out, and the
// conns stay open a little while for it to be acknowledged.
void send_and_close(const std::vector<Conn*>& conns, const std::vector<unsigned char>& farewell);
// Closes every conn of the session and forgets them.
void forget_session();
