#include "netplay/exchange.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>

#include "netplay/game_messages.h"
#include "netplay/peer_wait.h"
#include "netplay/seconds_text.h"
#include "netplay/session.h"
#include "transport/conn.h"
#include "world/control_word.h"
#include "world/round_state.h"

std::map<int, int> player_words;
std::set<int> departed_players;
bool serving = false;

namespace {

const int GONE = sign_extend(CTL_GONE);
// Not a word on the wire: what a client put out is counted as.
const int PUT_OUT = GONE - 1;

// On a client: when the last relay came (before the first, when the first
// word went), by the transport's clock.
std::optional<uint32_t> heard_at;
// The silence before the last relay.  A copy stopped after its word went
// finds that relay waiting when it runs again, and the farewell comes on
// the next word: the silence that put it out is then the one before.
uint32_t silence_before_ms = 0;

// A client that left by its own word has its goodbye acknowledged and is
// sent nothing more: its conn stays open a little while, to acknowledge the
// goodbye again should the client resend it.  A client put out gets the
// farewell, and knows it is alone as soon as it runs again; its conn stays
// open until this copy leaves, to carry the farewell.
void drop_client(Conn* conn, bool put_out)
{
    if (put_out) {
        send_message(conn, farewell_message(client_count), farewell_wait_ms);
        keep_until_the_end(conn);
    } else {
        keep_for_departed(conn, false);
    }
    client_conns.erase(std::find(client_conns.begin(), client_conns.end(), conn));
    conn_players.erase(conn);
}

// A client's word, when one is waiting: a message of any other length is
// that client's fault, and it is taken out of the game.
std::optional<int> take_client_word(Conn* conn)
{
    const int length = conn_query(conn);
    if (length <= 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    conn_receive(conn, bytes.data(), length);
    const std::optional<int> word = decode_word(bytes);
    if (!word) {
        std::cerr << "Player " << conn_players[conn] << " sent a message of " << length
                  << " bytes instead of a control word and is out of the game\n";
        return PUT_OUT;
    }
    return word;
}

bool gather_client_words()
{
    bool departure = false;
    std::vector<Conn*> waiting = client_conns;
    const auto take_word = [&](Conn* conn, int word) {
        player_words[conn_players[conn]] = word == PUT_OUT ? GONE : word;
        if (word < 0) {
            drop_client(conn, word == PUT_OUT);
            departure = true;
        }
    };
    const bool all_in = Peer_wait::for_ms(peer_wait_ms).until([&] {
        tend_departed();
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (const std::optional<int> word = take_client_word(*it)) {
                take_word(*it, *word);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        return waiting.empty();
    });
    if (!all_in)
        for (Conn* conn : waiting) {
            std::cerr << "Player " << conn_players[conn] << " has not answered for "
                      << peer_wait_ms / 1000 << " seconds and is out of the game\n";
            take_word(conn, PUT_OUT);
        }
    return departure;
}

// Runs after the gathering, so a client dropped in this round gets no relay, while the others
// still receive its departure word.
void relay_words()
{
    for (Conn* conn : client_conns) {
        const int receiver = conn_players[conn];
        Send send({conn});
        for (auto& [player, word] : player_words)
            if (player != receiver)
                send.transfer_int(word);
    }
}

bool serve_exchange(int local_word)
{
    player_words[local_player] = local_word;
    const bool departure = gather_client_words();
    relay_words();
    return departure;
}

// The server is gone: this copy says goodbye too, so that a server waiting
// for the acknowledgement of its farewell hears that it arrived, even when
// the acknowledgements are lost.  The conn stays open a little while: a
// server that closed at once never acknowledges the goodbye.
void part_from_server()
{
    send_message(server_conn, encode_word(CTL_GONE), farewell_wait_ms);
    keep_for_departed(server_conn, true);
    server_conn = nullptr;
}

// The server is silent (or speaks nonsense): every other player leaves this
// copy's world now, and the game goes on alone.
void lose_server()
{
    for (int p = 0, n = 0; p < MAX_PLAYERS && n < client_count; ++p) {
        if (p == local_player || departed_players.count(p))
            continue;
        departed_players.insert(p);
        player_words[p] = GONE;
        ++n;
    }
    part_from_server();
}

// Every other player gone in one relay: the server's farewell.  It is the
// same whether the server left or gave this copy up; after a silence as
// long as the server waits for a player, it was the second.
void say_server_gone(uint32_t silence_ms)
{
    if (silence_ms >= static_cast<uint32_t>(peer_wait_ms))
        std::cerr << "The server has given this copy up after " << seconds_text(silence_ms)
                  << " without contact; playing on alone\n";
    else
        std::cerr << "The server has left the game; playing on alone\n";
}

// The silence that ended with this relay, and the longest of it and the
// one before (see silence_before_ms).
uint32_t note_relay_heard()
{
    const uint32_t silence_ms = now_ms() - *heard_at;
    const uint32_t longest_silence_ms = std::max(silence_ms, silence_before_ms);
    silence_before_ms = silence_ms;
    heard_at = now_ms();
    return longest_silence_ms;
}

void say_relay_missing(const Receive& relay)
{
    if (relay.arrived())
        std::cerr << "The server sent " << relay.size() << " bytes instead of "
                  << WORD_SIZE * client_count << "; playing on alone\n";
    else
        std::cerr << "The server has not answered for " << peer_wait_ms * 5 / 2000
                  << " seconds; playing on alone\n";
}

// The relay's words go to the other players in turn, this copy's own and
// the departed skipped; answers whether any of them is still here, and
// notes a departure in it.
bool take_relay_words(const std::vector<int>& words, bool& departure)
{
    bool anyone_here = false;
    std::size_t next = 0;
    for (int p = 0; p < MAX_PLAYERS && next < words.size(); ++p) {
        if (p == local_player || departed_players.count(p))
            continue;
        const int w = words[next++];
        if (w < 0) {
            departed_players.insert(p);
            departure = true;
        } else {
            anyone_here = true;
        }
        player_words[p] = w;
    }
    return anyone_here;
}

bool client_exchange(int local_word)
{
    if (!server_conn)
        return false;
    const std::vector<uint8_t> mine = encode_word(local_word);
    send_message(server_conn, mine);
    if (!heard_at)
        heard_at = now_ms();

    Receive relay(server_conn, Peer_wait::for_ms(peer_wait_ms * 5 / 2));
    const uint32_t silence_ms = note_relay_heard();
    const std::optional<std::vector<int>> words =
        relay.arrived() ? decode_relay(relay.bytes(), client_count) : std::nullopt;
    if (!words) {
        say_relay_missing(relay);
        lose_server();
        return true;
    }
    bool departure = false;
    if (!take_relay_words(*words, departure)) {
        say_server_gone(silence_ms);
        part_from_server();
    }
    return departure;
}

}  // namespace

bool exchange_control_words(int local_word)
{
    player_words.clear();
    tend_departed();
    return serving ? serve_exchange(local_word) : client_exchange(local_word);
}

// A client does not store its own word, so asking for the local player there also gives CTL_GONE.
int player_control_word(int player)
{
    const auto it = player_words.find(player);
    return it == player_words.end() ? static_cast<int>(CTL_GONE) : it->second;
}

void forget_exchange()
{
    player_words.clear();
    departed_players.clear();
    heard_at.reset();
    silence_before_ms = 0;
}
