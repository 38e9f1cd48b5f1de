/*
 * Trades one control word per player on each plain_exchange call and offers the result to the
 * world through Exchange_link. The server collects a word from each client before it relays any,
 * and a client sends its own word before it waits for the relay. player_words covers the current
 * exchange only, while departed_players lasts across exchanges. A negative word means departure.
 */
#include "plain_exchange.h"

#include <algorithm>
#include <map>
#include <set>

#include "plain_messages.h"
#include "plain_setup.h"
#include "plain_wait.h"
#include "world/control_word.h"
#include "world/exchange_link.h"
#include "world/round_state.h"

namespace {

constexpr int MAX_PLAYERS = 8;

std::map<int, int> player_words;
std::set<int> departed_players;

class Plain_words : public Exchange_link {
public:
    int player_word(int player) override
    {
        const auto it = player_words.find(player);
        return it == player_words.end() ? static_cast<int>(CTL_GONE) : it->second;
    }
};

void gather_words()
{
    std::vector<Plain_conn*> working;
    for (auto& conn : session.client_conns)
        working.push_back(conn.get());
    wait_polling([&] {
        // A conn leaves the list after one message, so a word it has already sent for the next
        // exchange stays queued.
        for (auto it = working.begin(); it != working.end();) {
            if ((*it)->query() == 0) {
                ++it;
                continue;
            }
            Plain_conn* conn = *it;
            const int w = Words_in(*conn->receive()).transfer_int();
            player_words[session.conn_players[conn]] = w;
            if (w < 0) {
                // The map entry goes first, as erasing the conn destroys it. Its word stays in
                // player_words, so the relay still tells the others.
                session.conn_players.erase(conn);
                auto& conns = session.client_conns;
                conns.erase(std::find_if(conns.begin(), conns.end(),
                                         [&](const auto& c) { return c.get() == conn; }));
            }
            it = working.erase(it);
        }
        return working.empty();
    });
}

void relay_words()
{
    for (auto& conn : session.client_conns) {
        const int receiver = session.conn_players[conn.get()];
        Words_out relay;
        // Words go out unnumbered in ascending player order, without the receiver's own: of
        // players 0, 1 and 2, client 1 gets those of 0 and 2.
        for (const auto& [player, word] : player_words)
            if (player != receiver)
                relay.transfer_int(word);
        conn->send(relay.bytes);
    }
}

void client_exchange(int local_word)
{
    // With the conn closed player_words stays empty, so each player asked for reads as CTL_GONE.
    if (!session.server_conn)
        return;
    Words_out mine;
    mine.transfer_int(local_word);
    session.server_conn->send(mine.bytes);
    Words_in relay(receive_whole(*session.server_conn));
    bool anyone_here = false;
    for (int p = 0, read = 0; p < MAX_PLAYERS && read < client_count; ++p) {
        if (p == local_player || departed_players.count(p))
            continue;
        const int w = relay.transfer_int();
        ++read;
        if (w < 0)
            departed_players.insert(p);
        else
            anyone_here = true;
        player_words[p] = w;
    }
    if (!anyone_here)
        session.server_conn.reset();
}

}  // namespace

void plain_exchange(int local_word)
{
    player_words.clear();
    if (session.server) {
        player_words[local_player] = local_word;
        gather_words();
        relay_words();
    } else {
        client_exchange(local_word);
    }
}

void connect_plain_exchange()
{
    static Plain_words words;
    set_exchange_link(&words);
}
