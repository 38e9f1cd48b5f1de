#pragma once
// The console dialogue that connects the players, and its undoing.
#include <string>

#include "netplay/console.h"

// What the dialogue is told by the command line (or the menus).
struct Network_options {
    bool server = false;
    std::string server_address;  // asked for when empty; keeps the answer
    int max_clients = 7;
    bool order_by_connection = false;  // a client gets the server's
};

// Meets the other players: on return every copy shares the settings (the
// rules globals and the seed), the session links, client_count and
// local_player.  The console and the window are handed over meanwhile.
// Throws cv_excep when the game cannot be set up.
void network_setup(Network_options& options, Console& console, Screen_handover& screen);
// Tells the others that this copy leaves, then stops the transport.
void network_shutdown();
