// The client's side of the set-up dialogue.
#include "base/cv_excep.h"
#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/setup_steps.h"
#include "transport/transport.h"
#include "world/ground.h"
#include "world/round.h"
#include "world/rules.h"

namespace {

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

std::vector<uint8_t> receive_from(Conn* conn)
{
    Receive r(conn);
    return r.bytes();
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
    if (conn_connect(server_conn, options.server_address.c_str()) != 0)
        throw cv_excep("Unable to connect to server");
    int answer = 0;
    // The poll leaves answer at 0 while nothing has been decided, and 0 is also what remains when
    // connect_wait_ms runs out. The test below therefore treats a timeout and a negative answer
    // alike.
    Peer_wait::for_ms(connect_wait_ms).until([&] {
        return (answer = conn_poll_connect(server_conn)) != 0;
    });
    if (answer <= 0)
        throw cv_excep("Unable to connect to server");
    const char* peer = conn_peer_address(server_conn);
    console.say(std::string("Connected to ") + (peer ? peer : "") + "\n");
}

// Reads two messages in the order in which send_settings_and_numbers sends them: first the
// settings, then this copy's player number.
void receive_settings_and_number(Network_options& options)
{
    const std::optional<Game_settings> settings = decode_settings(receive_from(server_conn));
    if (!settings)
        throw cv_excep("The server sent settings this game cannot use");
    // This must come before the number is checked, since the check uses the client_count stored
    // here. With three clients there are four players, so 0 to 3 pass and 4 is refused.
    take_settings(*settings, options);
    const std::optional<int> number = decode_word(receive_from(server_conn));
    if (!number || *number < 0 || *number > client_count)
        throw cv_excep("The server sent a player number outside the game's places");
    local_player = *number;
}
