// The server's side of the set-up dialogue.
#include <cstdlib>
#include <utility>

#include "base/cv_excep.h"
#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/setup_steps.h"
#include "transport/transport.h"
#include "world/ground.h"
#include "world/round_state.h"
#include "world/rules.h"

namespace {

// Each started driver moves from offered to chosen, and the rest are renumbered from 0 on the next
// round: of three drivers, picking 0 leaves the other two as 0 and 1. The loop ends when none is
// left, or at an answer that is no choice once one driver runs, so a non-empty offer gives a
// non-empty result.
std::vector<Offered_driver> choose_server_drivers(Console& console,
                                                  std::vector<Offered_driver> offered)
{
    std::vector<Offered_driver> chosen;
    while (!offered.empty()) {
        print_drivers(console, offered);
        console.say("Choose driver to be initialized (0-" + std::to_string(offered.size() - 1) +
                    ") or enter something else to continue: ");
        // Once a driver is chosen any answer goes on, the end of the input too.
        const std::optional<std::string> line =
            chosen.empty() ? console.read_line() : console.read_line_or_end();
        const auto choice =
            line ? parse_choice(*line, static_cast<int>(offered.size())) : std::nullopt;
        if (choice) {
            console.say("\nInitializing driver...\n");
            // This throws when the driver does not start, so only started drivers get into chosen.
            start_driver(offered[*choice]);
            chosen.push_back(offered[*choice]);
            offered.erase(offered.begin() + *choice);
            console.say("\n");
        } else if (chosen.empty()) {
            console.say("\nAt least one driver must be initialized.\n\n");
        } else {
            break;
        }
    }
    return chosen;
}

// Opens one listener per chosen driver, in the same order: accept_clients uses a listener's index
// to name its driver. A failure closes all that were opened here before it throws, since the
// caller has not received them yet and could not close them.
std::vector<Conn*> listen_on(Console& console, const std::vector<Offered_driver>& chosen)
{
    console.say("\nListening for clients using the following drivers:\n\n");
    std::vector<Conn*> listeners;
    for (const Offered_driver& driver : chosen) {
        console.out << "Driver: " << driver.name << "\nClass: " << class_name_of(driver.number)
                    << "\n";
        Conn* listener = conn_open(driver.number, "");
        if (!listener || conn_listen(listener) != 0) {
            if (listener)
                conn_close(listener);
            for (Conn* open : listeners)
                conn_close(open);
            throw cv_excep("Unable to listen for clients with " + driver.name +
                           " (is its port taken by another program?)");
        }
        listeners.push_back(listener);
        // Where the clients must connect, as they can type it after -A.
        char reachable[ADDRESS_SIZE];
        console.say(std::string("Default local address as reported by transport driver: ") +
                    (conn_reachable_address(listener, reachable) == 0 ? reachable : "(none)") +
                    "\n\n");
    }
    return listeners;
}

// Polls the listeners in turn until enough clients are in or the console ends the wait. Needs at
// least one listener, as it indexes the list and takes a remainder by its size. client_conns and
// client_count grow together; send_settings_and_numbers relies on their being equal.
void accept_clients(Console& console, const Network_options& options,
                    const std::vector<Offered_driver>& chosen, const std::vector<Conn*>& listeners)
{
    // One of the places is the server's own player.
    const std::size_t most = MAX_PLAYERS - 1;
    std::size_t index = 0;
    for (;;) {
        Conn* fresh = nullptr;
        for (std::size_t polled = 0; !fresh; ++polled) {
            // index outlives each accepted client, so the search goes on from the listener that
            // answered last and wraps round at the end.
            if (index >= listeners.size())
                index = 0;
            fresh = conn_poll_listen(listeners[index]);
            if (!fresh) {
                ++index;
                // Rests only after a full round without an answer: with three listeners after
                // polled 2, 5, 8 and so on. polled starts at 0 for each client, so a round that
                // begins in the middle of the list still asks every listener first.
                if (polled % listeners.size() == listeners.size() - 1) {
                    stop_if_asked();
                    rest_between_polls();
                }
            }
        }
        // index was not advanced after the successful poll, so it still names the driver that
        // fresh came by.
        const char* peer = conn_peer_address(fresh);
        console.say(std::string("Connected to ") + (peer ? peer : "") + " using " +
                    chosen[index].name + "\n");
        client_conns.push_back(fresh);
        ++client_count;
        if (client_conns.size() == static_cast<std::size_t>(options.max_clients) ||
            client_conns.size() == most)
            return;
        console.say("Enter an empty line to listen for another player:\n");
        // Nothing more can be typed: the game starts with those who came.
        const std::optional<std::string> line = console.read_line_or_end();
        if (!line || !line->empty())
            return;
    }
}

// A client whose connect reply was lost asks again, and only a listening
// conn answers it; so the listeners stay until every client has taken its
// settings (or the wait is over).  Anyone new meanwhile gets no answer, as
// once the listeners are closed: a reply would tell it that it is in.
void close_listeners_once_all_in(const std::vector<Conn*>& listeners)
{
    for (Conn* listener : listeners)
        conn_refuse_newcomers(listener);
    Peer_wait::for_ms(connect_wait_ms).until([&] {
        for (Conn* listener : listeners)
            while (Conn* late = conn_poll_listen(listener))
                conn_close(late);
        // acknowledged stands before all in the condition on purpose: it polls the conn, and that
        // drives the resends. The other way round, the first client still outstanding would keep
        // those after it from being polled in this pass.
        bool all = true;
        for (Conn* conn : client_conns)
            all = acknowledged(conn) && all;
        return all;
    });
    for (Conn* listener : listeners)
        conn_close(listener);
}

// Reads the client count as it stands, so it must run after the last client was accepted.
Game_settings settings_of_this_copy(const Network_options& options)
{
    Game_settings s;
    s.client_count = client_count;
    // Only the low 16 bits go out: 70000 would travel as 4464.
    s.seed = static_cast<uint16_t>(seed);
    s.latency = latency;
    s.level = level;
    s.edition = edition;
    s.computer_planes = computer_planes;
    s.order_by_connection = options.order_by_connection;
    return s;
}

}  // namespace

// The listeners must outlast the sending of the settings, because a client may still ask again for
// a lost connect reply. Should accepting or sending throw, they are closed here; otherwise
// close_listeners_once_all_in closes them, so each is closed once.
void server_dialogue(Console& console, Network_options& options,
                     const std::vector<Offered_driver>& offered)
{
    const std::vector<Offered_driver> chosen = choose_server_drivers(console, offered);
    const std::vector<Conn*> listeners = listen_on(console, chosen);
    try {
        accept_clients(console, options, chosen, listeners);
        send_settings_and_numbers(options);
    } catch (...) {
        for (Conn* listener : listeners)
            conn_close(listener);
        throw;
    }
    close_listeners_once_all_in(listeners);
}

// Each client gets two messages, in this order: the settings, the same for all, then its own
// player number.
void send_settings_and_numbers(const Network_options& options)
{
    Game_settings settings = settings_of_this_copy(options);
    {
        // Send transmits in its destructor, so the end of this block is what puts the settings on
        // their way. Without the block they would go out after the numbers.
        Send send(client_conns);
        transfer_settings(send, settings);
    }
    // Slot 0 is the server and slot k is client_conns[k - 1]; the value in a slot is its player
    // number.
    std::vector<int> numbers(static_cast<std::size_t>(client_count) + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<int>(i);
    // Shuffles by swapping each slot with a random one at or before it. With two clients and draws
    // of 0 and then 1, {0, 1, 2} becomes {1, 0, 2} and then {1, 2, 0}: the server plays as 1, the
    // first client as 2, the second as 0. Each number stays in use exactly once.
    if (!options.order_by_connection)
        for (std::size_t i = 1; i < numbers.size(); ++i)
            std::swap(numbers[i], numbers[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    local_player = numbers[0];
    for (std::size_t k = 1; k < numbers.size(); ++k) {
        Conn* conn = client_conns[k - 1];
        const std::vector<uint8_t> message = encode_word(numbers[k]);
        send_message(conn, message);
        conn_players[conn] = numbers[k];
    }
}
