/*
 * Brings the copies together in session and parts them again. The server gathers its clients
 * first, then sends each the settings and, as a second message, its player number; a client
 * connects and reads the two in that order. Both sides leave plain_setup with client_count and
 * local_player set, which the exchange depends on.
 */
#include "plain_setup.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "flow/options.h"
#include "plain_messages.h"
#include "plain_wait.h"
#include "world/ground.h"
#include "world/round_state.h"
#include "world/rules.h"

Plain_session session;

namespace {

constexpr int MAX_PLAYERS = 8;

void accept_clients(int32_t driver)
{
    Plain_listener listener(driver, "");
    if (!listener.open())
        give_up("cannot listen");
    // The server takes one of the eight places, so a max_clients outside 1 to 7, such as 0 or 8,
    // means 7.
    const std::size_t most =
        max_clients >= 1 && max_clients < MAX_PLAYERS ? std::size_t(max_clients) : MAX_PLAYERS - 1;
    while (session.client_conns.size() < most) {
        std::string peer;
        std::unique_ptr<Plain_conn> fresh;
        wait_polling([&] { return (fresh = listener.poll(&peer)) != nullptr; });
        std::printf("Connected to %s\n", peer.c_str());
        session.client_conns.push_back(std::move(fresh));
        // Must stay equal to the number of conns, because the numbering below indexes client_conns
        // by it.
        ++client_count;
    }
}

// The settings sequence, written.
std::vector<uint8_t> settings_message()
{
    // The words carry no tags, so their order must match the reads in receive_settings_and_number.
    Words_out out;
    out.transfer_int(client_count);
    out.transfer_uint16(static_cast<uint16_t>(seed));
    out.transfer_int(latency);
    out.transfer_int(level);
    out.transfer_int(edition);
    out.transfer_int(computer_planes);
    out.transfer_bool(order_by_connection);
    return out.bytes;
}

void send_settings_and_numbers()
{
    const std::vector<uint8_t> settings = settings_message();
    for (auto& conn : session.client_conns)
        conn->send(settings);
    std::vector<int> numbers(static_cast<std::size_t>(client_count) + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<int>(i);
    // Each entry swaps with one at or before it, index 0 included, so the server itself may get a
    // number other than 0.
    if (!order_by_connection)
        for (std::size_t i = 1; i < numbers.size(); ++i)
            std::swap(numbers[i], numbers[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    local_player = numbers[0];
    for (std::size_t k = 1; k < numbers.size(); ++k) {
        Words_out number;
        number.transfer_int(numbers[k]);
        session.client_conns[k - 1]->send(number.bytes);
        // The exchange looks up here whose word a conn delivers and whose to leave out of its
        // relay.
        session.conn_players[session.client_conns[k - 1].get()] = numbers[k];
    }
}

void connect_to_server(int32_t driver)
{
    session.server_conn = Plain_conn::on_free_endpoint(driver);
    if (!session.server_conn || !session.server_conn->connect(server_address))
        give_up("Unable to connect to server");
    wait_polling([] { return session.server_conn->poll_connect(); });
    std::printf("Connected to %s\n", server_address.c_str());
    std::fflush(stdout);
}

void receive_settings_and_number()
{
    Words_in in(receive_whole(*session.server_conn));
    client_count = in.transfer_int();
    // The seed crosses as 16 unsigned bits and regains its sign here: -1 travels as 65535.
    seed = static_cast<int16_t>(in.transfer_uint16());
    latency = in.transfer_int();
    level = in.transfer_int();
    edition = in.transfer_int();
    computer_planes = in.transfer_int();
    order_by_connection = in.transfer_bool();
    std::printf("settings: %d clients\n", client_count);
    std::fflush(stdout);
    Words_in number(receive_whole(*session.server_conn));
    local_player = number.transfer_int();
}

}  // namespace

void plain_setup(int32_t driver)
{
    session.server = net_role == ROLE_SERVER;
    if (session.server) {
        accept_clients(driver);
        send_settings_and_numbers();
    } else {
        connect_to_server(driver);
        receive_settings_and_number();
    }
    std::fflush(stdout);
}

// The server's farewell to every client, a client's departure word, and
// every conn closed at once.
void plain_shutdown()
{
    if (session.server) {
        Words_out farewell;
        for (int i = 0; i < client_count; ++i)
            farewell.transfer_uint16(0x8000);
        // Clients that left during play are no longer in this list, though client_count still
        // counts them in the farewell's length. send pumps at once, so the farewell can go out
        // before the conns are destroyed.
        for (auto& conn : session.client_conns)
            conn->send(farewell.bytes);
        session.client_conns.clear();
        session.conn_players.clear();
    } else if (session.server_conn) {
        Words_out gone;
        gone.transfer_uint16(0x8000);
        session.server_conn->send(gone.bytes);
        session.server_conn.reset();
    }
}
