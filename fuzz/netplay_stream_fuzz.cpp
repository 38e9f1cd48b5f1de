// Streams of game messages over real conns (the local host driver), read by
// the real receiving code: a client's settings and number, then its
// exchanges; or a server's exchanges with up to seven clients.  Whatever
// arrives (relays of the wrong size, departures of players that do not
// exist, messages after the farewell, settings twice), nothing hangs, no
// bound is crossed, and the session stays consistent.
//
// Input: one byte picks the side (even: client, odd: server, with the
// number of clients from its upper bits), then steps as the transport's
// fuzz targets cut them: a kind byte, a length byte, that many bytes.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>

#include "base/cv_excep.h"
#include "fuzz/transport_fuzz_support.h"
#include "netplay/exchange.h"
#include "netplay/game_messages.h"
#include "netplay/network_setup.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "netplay/setup_steps.h"
#include "world/round_state.h"

namespace {
using fuzz_support::Steps;

// Player numbers of this game run from 0 to this, less one.
int players_at_start = 0;

struct Link {
    Conn* peer;  // the fuzzer's end
    Conn* game;  // the end the game code reads
};

// A conn pair through a listener, the clock moved by hand.
Link connect_through(Conn* listener)
{
    Link link{conn_open(DRIVER_LOCAL_HOST, nullptr), nullptr};
    conn_connect(link.peer, ":0");
    for (int round = 0; round < 100 && !(link.game && conn_poll_connect(link.peer) == 1); ++round) {
        if (!link.game)
            link.game = conn_poll_listen(listener);
        fuzz_support::clock_now += 100;
    }
    if (!link.game || conn_poll_connect(link.peer) != 1)
        __builtin_trap();
    return link;
}

// Takes in what the game sent to a peer (and acknowledges it).
void drain(Conn* peer)
{
    uint8_t buffer[64];
    while (conn_query(peer) > 0)
        conn_receive(peer, buffer, sizeof buffer);
}

bool send_from(Conn* peer, const uint8_t* bytes, int32_t length)
{
    return length > 0 && conn_send(peer, bytes, length) == 0;
}

int word_of(const uint8_t* bytes, int32_t length)
{
    return length >= 2 ? sign_extend(word_at(bytes)) : length == 1 ? bytes[0] : 0;
}

// What the world does next: the plane of every player who left this
// exchange lowers the count, as a remote plane does when it sees the word.
void check_words_and_leave(int players_before)
{
    if (static_cast<int>(player_words.size()) > players_before)
        __builtin_trap();
    for (const auto& [player, word] : player_words)
        if (word < 0 && player != local_player)
            --client_count;
    if (client_count < 0)
        __builtin_trap();
    for (const auto& [player, word] : player_words)
        if (player < 0 || player >= players_at_start || word < -32768 || word > 32767)
            __builtin_trap();
    for (int player : departed_players)
        if (player < 0 || player >= players_at_start || player == local_player)
            __builtin_trap();
}

// The client: the first two steps are the server's settings and number,
// which must both have gone (the set-up waits for them without limit).
bool client_set_up(Steps& steps, Conn* peer)
{
    uint8_t kind = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    for (int i = 0; i < 2; ++i)
        if (!steps.next(kind, bytes, length) || !send_from(peer, bytes, length))
            return false;
    Network_options options;
    try {
        receive_settings_and_number(options);
    } catch (const cv_excep&) {
        return false;
    }
    if (client_count < 1 || client_count > MAX_PLAYERS - 1 || local_player < 0 ||
        local_player > client_count)
        __builtin_trap();
    players_at_start = client_count + 1;
    return true;
}

void client_exchanges(Steps& steps, Conn* peer)
{
    uint8_t kind = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    while (steps.next(kind, bytes, length)) {
        if (kind % 3 == 0) {
            send_from(peer, bytes, length);
        } else if (kind % 3 == 1) {
            const int players = client_count + 1;
            exchange_control_words(word_of(bytes, length) & 0x7FFF);
            check_words_and_leave(players);
        } else {
            fuzz_support::clock_now += kind;
        }
        drain(peer);
    }
}

void play_client(Steps& steps, Conn* listener)
{
    const Link link = connect_through(listener);
    server_conn = link.game;
    serving = false;
    if (client_set_up(steps, link.peer))
        client_exchanges(steps, link.peer);
    forget_session();
    conn_close(link.peer);
}

void server_exchanges(Steps& steps, const std::vector<Link>& links)
{
    uint8_t kind = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    while (steps.next(kind, bytes, length)) {
        const size_t who = (kind >> 2) % links.size();
        if (kind % 4 <= 1) {
            send_from(links[who].peer, bytes, length);
        } else if (kind % 4 == 2) {
            const size_t before = client_conns.size();
            exchange_control_words(word_of(bytes, length) & 0x7FFF);
            check_words_and_leave(static_cast<int>(before) + 1);
            if (client_conns.size() > before || client_conns.size() != conn_players.size())
                __builtin_trap();
        } else {
            fuzz_support::clock_now += kind;
        }
        for (const Link& link : links)
            drain(link.peer);
    }
}

void play_server(Steps& steps, Conn* listener, int clients)
{
    std::vector<Link> links;
    for (int i = 0; i < clients; ++i)
        links.push_back(connect_through(listener));
    serving = true;
    local_player = 0;
    client_count = clients;
    players_at_start = clients + 1;
    for (int i = 0; i < clients; ++i) {
        client_conns.push_back(links[static_cast<size_t>(i)].game);
        conn_players[links[static_cast<size_t>(i)].game] = i + 1;
    }
    server_exchanges(steps, links);
    forget_session();
    for (const Link& link : links)
        conn_close(link.peer);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz_support::start_transport();
    // A wait that finds nothing gives up at once: nothing more will come.
    peer_wait_ms = 0;
    farewell_wait_ms = 0;
    static std::ostringstream said;  // what the game says of bad peers
    std::cerr.rdbuf(said.rdbuf());
    said.str("");

    forget_exchange();
    client_count = 0;
    local_player = 0;
    Conn* listener = conn_open(DRIVER_LOCAL_HOST, "");
    conn_listen(listener);
    Steps steps{data + 1, size - 1};
    if (data[0] % 2 == 0)
        play_client(steps, listener);
    else
        play_server(steps, listener, 1 + (data[0] >> 1) % (MAX_PLAYERS - 1));
    conn_close(listener);
    return 0;
}
