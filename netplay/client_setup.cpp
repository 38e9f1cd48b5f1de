// The client's side of the set-up dialogue.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/cv_excep.h"
#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/seconds_text.h"
#include "netplay/session.h"
#include "netplay/setup_steps.h"
#include "transport/transport.h"
#include "world/ground.h"
#include "world/round_state.h"
#include "world/rules.h"

namespace {

constexpr long STILL_TRYING_MS = 5000;

// The seed travels as an unsigned word and goes back into int16_t with the same bits, so 40000 is
// stored as -25536. The client's own order_by_connection gives way to the server's.
void take_settings(const Game_settings& s, Network_options& options)
{
    client_count = s.client_count;
    seed = static_cast<int16_t>(s.seed);
    latency = s.latency;
    level = s.level;
    edition = s.edition;
    computer_planes = s.computer_planes;
    options.order_by_connection = s.order_by_connection;
}

// Asks again until the answer is one of the listed numbers. The end of the input cannot make it
// loop for ever, because read_line throws then.
Offered_driver choose_client_driver(Console& console, const std::vector<Offered_driver>& offered)
{
    for (;;) {
        print_drivers(console, offered);
        console.say("Choose driver (0-" + std::to_string(offered.size() - 1) + "): ");
        if (const auto choice = parse_choice(console.read_line(), static_cast<int>(offered.size())))
            return offered[*choice];
        console.say("\n");
    }
}

// The next message of the set-up; a server that stopped meanwhile says so
// at the conn's level.
std::vector<uint8_t> set_up_message()
{
    bool closed = false;
    Peer_wait::forever().until([&] {
        if (conn_query(server_conn) > 0)
            return true;
        return closed = conn_peer_closed(server_conn);
    });
    if (closed)
        throw cv_excep("The server has left before the game began");
    Receive r(server_conn);
    return r.bytes();
}

std::string unable_to_connect(const std::string& address)
{
    return "Unable to connect to server at " + address;
}

// The first request could not go out.  No reason from the system: the
// driver could not find the address (a name nobody knows, a text that is
// no address); otherwise the system's reason, when it is about the network.
std::string why_not_sent(const std::string& address, int error)
{
    if (error == 0)
        return ": that name or address cannot be found";
    if (error != ENETUNREACH && error != EHOSTUNREACH && error != ENETDOWN && error != EACCES &&
        error != EPERM)
        return "";
    const bool broadcast = !address.empty() && address[0] == '*';
    return std::string(": the ") + (broadcast ? "broadcast" : "request") + " cannot be sent (" +
           std::strerror(error) + ")";
}

// Asks for the server until it answers or the patience runs out; a person
// at the server may still be deciding, so the player hears now and then
// that it still tries and how to give up.
bool reach_server(Console& console, const std::string& address)
{
    int answer = 0;
    long waited = 0;
    while (answer == 0 && waited < connect_patience_ms) {
        const long step = std::min(STILL_TRYING_MS, connect_patience_ms - waited);
        Peer_wait::for_ms(step).until(
            [&] { return (answer = conn_poll_connect(server_conn)) != 0; });
        waited += step;
        if (answer == 0 && waited < connect_patience_ms)
            console.say("Still trying to connect to " + address + " (Ctrl+C gives up)\n");
    }
    return answer > 0;
}

}  // namespace

void client_dialogue(Console& console, Network_options& options,
                     const std::vector<Offered_driver>& offered)
{
    const Offered_driver driver = choose_client_driver(console, offered);
    start_driver(driver);
    server_conn = conn_open(driver.number, nullptr);
    if (!server_conn)
        throw cv_excep("Unable to open a connection with " + driver.name);
    if (options.server_address.empty()) {
        console.say("Enter target address: ");
        options.server_address = console.read_line();
    }
    console.say("Trying to connect to " + options.server_address + "\n");
    errno = 0;
    if (conn_connect(server_conn, options.server_address.c_str()) != 0)
        throw cv_excep(unable_to_connect(options.server_address) +
                       why_not_sent(options.server_address, errno));
    // A server in a game already answers a newcomer no more than an empty
    // address does: all a client knows is that nobody answered.
    if (!reach_server(console, options.server_address))
        throw cv_excep(unable_to_connect(options.server_address) + ": no answer in " +
                       seconds_text(connect_patience_ms) +
                       " (no server listens there, or its game has begun)");
    const char* peer = conn_peer_address(server_conn);
    console.say(std::string("Connected to ") + (peer ? peer : "") + "\n");
}

void receive_settings_and_number(Network_options& options)
{
    const std::optional<Game_settings> settings = decode_settings(set_up_message());
    if (!settings)
        throw cv_excep("The server sent settings this game cannot use");
    take_settings(*settings, options);
    const std::optional<int> number = decode_word(set_up_message());
    if (!number || *number < 0 || *number > client_count)
        throw cv_excep("The server sent a player number outside the game's places");
    local_player = *number;
}
