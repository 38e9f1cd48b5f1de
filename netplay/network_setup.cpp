#include "netplay/network_setup.h"

#include "netplay/exchange.h"
#include "netplay/exchange_words.h"
#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/setup_steps.h"
#include "transport/transport.h"
#include "world/control_word.h"
#include "world/round_state.h"

namespace {

void set_up(Console& console, Network_options& options)
{
    transport_init();
    transport_config_load(nullptr);
    const std::vector<Offered_driver> offered = offered_drivers();
    if (options.server) {
        server_dialogue(console, options, offered);
    } else {
        client_dialogue(console, options, offered);
        receive_settings_and_number(options);
    }
}

// Until the player numbers are out a client reads nothing but the settings,
// so no game message may stand in for them: the clients are told at the
// conns' level instead.
void close_before_the_settings()
{
    for (Conn* conn : client_conns)
        conn_say_closing(conn);
    forget_session();
    transport_shutdown();
}

// A stop tells whoever this copy has met that it leaves; an error closes
// without a word.
void leave_set_up()
{
    if (stop_asked()) {
        if (server_conn && server_conn->state != CONN_CONNECTED) {
            conn_close(server_conn);
            server_conn = nullptr;
        }
        if (serving && conn_players.empty())
            close_before_the_settings();
        else
            network_shutdown();
        return;
    }
    forget_session();
    transport_shutdown();
}

}  // namespace

void network_setup(Network_options& options, Console& console, Screen_handover& screen)
{
    forget_session();
    forget_exchange();
    client_count = 0;
    local_player = 0;
    connect_exchange();
    serving = options.server;

    screen.release();
    try {
        set_up(console, options);
    } catch (...) {
        leave_set_up();
        try {
            screen.restore();
        } catch (...) {
            // The set-up's own error is the one to report.
        }
        throw;
    }
    screen.restore();
}

void network_shutdown()
{
    // The server bids its clients farewell, a client its server; the conns
    // kept for players who left earlier close with them.  A client's server
    // has all its words: it relayed the last one.
    if (server_conn)
        send_and_close({server_conn}, encode_word(static_cast<int>(CTL_GONE)), true);
    else
        send_and_close(client_conns, farewell_message(client_count));
    client_conns.clear();
    conn_players.clear();
    server_conn = nullptr;
    transport_shutdown();
}
