#pragma once
// Meeting the other copies and parting from them, as the dialogue's rules
// say on the wire: the server accepts its clients, sends the settings and
// the player numbers; a client connects and reads them.  The console
// questions are left out (the driver is the Internet driver, the address
// and the number of clients come from the options).
#include <map>
#include <memory>
#include <vector>

#include "plain_conn.h"

struct Plain_session {
    bool server = false;
    std::unique_ptr<Plain_conn> server_conn;                // a client's
    std::vector<std::unique_ptr<Plain_conn>> client_conns;  // the server's, in order
    std::map<const Plain_conn*, int> conn_players;
};

extern Plain_session session;

void plain_setup(int32_t driver);
void plain_shutdown();
