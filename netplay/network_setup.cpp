#include "netplay/network_setup.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/cv_excep.h"
#include "world/rules.h"
#include "netplay/exchange.h"
#include "netplay/game_messages.h"
#include "netplay/remoteplane.h"
#include "netplay/session.h"
#include "transport/transport.h"
#include "world/control_word.h"
#include "world/ground.h"
#include "world/round.h"

namespace {

void send_settings_and_numbers(const Network_options& options);

struct Offered_driver {
    int number;
    std::string name;
};

std::string class_name_of(int number)
{
    const int c = driver_class_of(number);
    const char* name = c >= 0 && c < CLASS_ENTRIES ? driver_classes[c].name : nullptr;
    return name ? name : "?";
}

// Every detected driver but "No network" and "Local Host", lowest number first.
std::vector<Offered_driver> offered_drivers()
{
    std::unique_ptr<Driver_list, void (*)(Driver_list*)> list(driver_list_create(),
                                                              driver_list_destroy);
    if (!list)
        throw cv_excep("Out of memory while listing the network drivers");
    driver_list_add_list(list.get(), registered_drivers);
    driver_list_remove(list.get(), DRIVER_NO_NETWORK);
    driver_list_remove(list.get(), DRIVER_LOCAL_HOST);
    Driver_name* names = driver_list_names(drivers_detect(list.get()));
    std::vector<Offered_driver> offered;
    for (Driver_name* n = names; n && n->number >= 0; ++n)
        offered.push_back({n->number, n->name ? n->name : ""});
    std::free(names);
    if (offered.empty())
        throw cv_excep("No network driver is available (are they all disabled in \"transport.cfg\"?)");
    return offered;
}

void print_drivers(Console& console, const std::vector<Offered_driver>& drivers)
{
    for (std::size_t i = 0; i < drivers.size(); ++i)
        console.out << i << ": " << drivers[i].name << " (" << class_name_of(drivers[i].number)
                    << ")\n";
}

void start_driver(const Offered_driver& driver)
{
    std::unique_ptr<Driver_list, void (*)(Driver_list*)> one(driver_list_create(),
                                                             driver_list_destroy);
    if (!one)
        throw cv_excep("Out of memory while starting a network driver");
    driver_list_add(one.get(), driver.number);
    if (!driver_list_contains(drivers_init(one.get()), driver.number))
        throw cv_excep("Unable to initialize network driver " + driver.name);
}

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
        const auto choice = line ? parse_choice(*line, static_cast<int>(offered.size())) : std::nullopt;
        if (choice) {
            console.say("\nInitializing driver...\n");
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

std::vector<Conn*> listen_on(Console& console, const std::vector<Offered_driver>& chosen)
{
    console.say("\nListening for clients using the following drivers:\n\n");
    std::vector<Conn*> listeners;
    for (const Offered_driver& driver : chosen) {
        console.out << "Driver: " << driver.name << "\nClass: " << class_name_of(driver.number)
                    << "\n";
        Channel* probe = channel_open(driver.number, nullptr);
        const char* local = probe ? channel_local_address(probe) : nullptr;
        console.say(std::string("Default local address as reported by transport driver: ") +
                    (local ? local : "(none)") + "\n\n");
        if (probe)
            channel_close(probe);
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
    }
    return listeners;
}

void accept_clients(Console& console, const Network_options& options,
                    const std::vector<Offered_driver>& chosen, const std::vector<Conn*>& listeners)
{
    const std::size_t most = MAX_PLAYERS - 1;
    std::size_t index = 0;
    for (;;) {
        Conn* fresh = nullptr;
        for (std::size_t polled = 0; !fresh; ++polled) {
            if (index >= listeners.size())
                index = 0;
            fresh = conn_poll_listen(listeners[index]);
            if (!fresh) {
                ++index;
                if (polled % listeners.size() == listeners.size() - 1)
                    pause_between_polls();
            }
        }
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

bool acknowledged(Conn* conn)
{
    conn_query(conn);  // takes the acknowledgements in
    int32_t outgoing = 0;
    conn_stats(conn, nullptr, &outgoing);
    return outgoing == 0;
}

// A client whose connect reply was lost asks again, and only a listening
// conn answers it; so the listeners stay until every client has taken its
// settings (or the wait is over).  Anyone new meanwhile is turned away.
void close_listeners_once_all_in(const std::vector<Conn*>& listeners)
{
    Peer_wait::for_ms(connect_wait_ms).until([&] {
        for (Conn* listener : listeners)
            while (Conn* late = conn_poll_listen(listener))
                conn_close(late);
        bool all = true;
        for (Conn* conn : client_conns)
            all = acknowledged(conn) && all;
        return all;
    });
    for (Conn* listener : listeners)
        conn_close(listener);
}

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
    Peer_wait::for_ms(connect_wait_ms).until([&] {
        return (answer = conn_poll_connect(server_conn)) != 0;
    });
    if (answer <= 0)
        throw cv_excep("Unable to connect to server");
    const char* peer = conn_peer_address(server_conn);
    console.say(std::string("Connected to ") + (peer ? peer : "") + "\n");
}

Game_settings settings_of_this_copy(const Network_options& options)
{
    Game_settings s;
    s.client_count = client_count;
    s.seed = static_cast<uint16_t>(seed);
    s.latency = latency;
    s.level = level;
    s.edition = edition;
    s.computer_planes = computer_planes;
    s.order_by_connection = options.order_by_connection;
    return s;
}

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

void send_settings_and_numbers(const Network_options& options)
{
    Game_settings settings = settings_of_this_copy(options);
    {
        Send send(client_conns);
        transfer_settings(send, settings);
    }
    std::vector<int> numbers(static_cast<std::size_t>(client_count) + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<int>(i);
    if (!options.order_by_connection)
        for (std::size_t i = 1; i < numbers.size(); ++i)
            std::swap(numbers[i], numbers[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    local_player = numbers[0];
    for (std::size_t k = 1; k < numbers.size(); ++k) {
        Conn* conn = client_conns[k - 1];
        const std::vector<uint8_t> message = encode_word(numbers[k]);
        conn_send(conn, message.data(), WORD_SIZE);
        conn_players[conn] = numbers[k];
    }
}

std::vector<uint8_t> receive_from(Conn* conn)
{
    Receive r(conn);
    return r.bytes();
}

void receive_settings_and_number(Network_options& options)
{
    const std::optional<Game_settings> settings = decode_settings(receive_from(server_conn));
    if (!settings)
        throw cv_excep("The server sent settings this game cannot use");
    take_settings(*settings, options);
    const std::optional<int> number = decode_word(receive_from(server_conn));
    if (!number || *number < 0 || *number > client_count)
        throw cv_excep("The server sent a player number outside the game's places");
    local_player = *number;
}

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

}  // namespace

void network_setup(Network_options& options, Console& console, Screen_handover& screen)
{
    forget_session();
    forget_exchange();
    client_count = 0;
    local_player = 0;
    make_remote_plane = new_remoteplane;
    serving = options.server;

    screen.release();
    try {
        set_up(console, options);
    } catch (...) {
        forget_session();
        transport_shutdown();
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
    if (!client_conns.empty())
        send_and_close(client_conns, farewell_message(client_count));
    client_conns.clear();
    conn_players.clear();
    if (server_conn)
        send_and_close({server_conn}, encode_word(static_cast<int>(CTL_GONE)));
    server_conn = nullptr;
    transport_shutdown();
}
