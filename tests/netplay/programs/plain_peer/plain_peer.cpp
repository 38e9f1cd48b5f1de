// A copy of the game whose network play is built from the wire rules alone:
// its own plain conns over the Internet driver's channels, the set-up's
// messages, the lock-step exchange, and endings that close at once and never
// answer a goodbye.  The tests play it against the game's own copies (the
// net_game program) to see that those meet such a copy well.  It flies the
// same script as net_game and writes the same per-frame digests.
//
//   plain_peer [test options] -m -S -R1 | -m -C -AADDR [game options]
//     --hashes FILE        one line per frame: frame number and world digest
//     --quit-at F          the player gives up at frame F (default 300)
//     --lose-goodbye-ack   the acknowledgement this copy owes for a goodbye
//                          (farewell or departure word) is lost, once
//     --lose-ack-at F      the first acknowledgement this copy sends while
//                          exchanging on frame F is lost
//     --give-up MS         end (exit 4) when any wait lasts this long
//     --seed S             the game's seed, as net_game's
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/cv_excep.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "flow/run_game.h"
#include "netplay/programs/flight_script.h"
#include "plain_exchange.h"
#include "plain_messages.h"
#include "plain_setup.h"
#include "plain_wait.h"
#include "transport/transport.h"
#include "world/clock.h"
#include "world/collisions.h"
#include "world/control_word.h"
#include "world/object.h"
#include "world/round.h"
#include "world/round_state.h"
#include "world/world_hash.h"

namespace {

struct Peer_options {
    std::string hashes;
    int quit_at = 300;
    bool lose_goodbye_ack = false;
    int lose_ack_at = -1;
    std::optional<int16_t> seed;
};

Peer_options peer;
bool exchanging = false;

int scripted_word() { return flight_word(frame_counter, local_player, peer.quit_at); }

std::vector<std::string> take_peer_options(int argc, char** argv)
{
    std::vector<std::string> game_args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&] {
            if (i + 1 >= argc)
                throw cv_excep(a + " needs a value");
            return std::string(argv[++i]);
        };
        if (a == "--hashes")
            peer.hashes = value();
        else if (a == "--quit-at")
            peer.quit_at = std::stoi(value());
        else if (a == "--lose-goodbye-ack")
            peer.lose_goodbye_ack = true;
        else if (a == "--lose-ack-at")
            peer.lose_ack_at = std::stoi(value());
        else if (a == "--seed")
            peer.seed = static_cast<int16_t>(std::stoi(value()));
        else if (a == "--give-up")
            give_up_ms = std::stol(value());
        else
            game_args.push_back(a);
    }
    return game_args;
}

// Exactly one datagram is lost for each loss asked for.
void plan_losses(Plain_conn& conn)
{
    conn.lose_ack_of_received = [](const std::vector<uint8_t>& payload) {
        if (peer.lose_goodbye_ack && all_gone(payload)) {
            peer.lose_goodbye_ack = false;
            std::printf("lost the acknowledgement of a goodbye\n");
            return true;
        }
        if (exchanging && frame_counter == peer.lose_ack_at) {
            peer.lose_ack_at = -1;
            std::printf("lost an acknowledgement on frame %d\n", frame_counter);
            return true;
        }
        return false;
    };
}

// The main loop's frame, the drawing and sound left out.
void run_frame()
{
    if (++latency_phase >= latency)
        latency_phase = 0;
    if (latency_phase == 0) {
        local_control = scripted_word();
        exchanging = true;
        plain_exchange(local_control);
        exchanging = false;
    }
    update_objects();
    detect_collisions();
}

void play(std::ostream* digests)
{
    setup_round();
    do {
        while (game_state == GAME_PLAYING) {
            run_frame();
            if (digests)
                *digests << frame_counter << ' ' << std::hex << world_hash() << std::dec << '\n';
            if (game_state == GAME_PLAYING && walks_away(frame_counter, peer.quit_at))
                game_state = GAME_LEAVE;
        }
    } while (next_round());
}

int32_t start_internet_driver()
{
    transport_init();
    transport_config_load(nullptr);
    if (!driver_init(DRIVER_WINSOCK_WIN))
        throw cv_excep("The Internet driver does not start");
    return DRIVER_WINSOCK_WIN;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        parse_options(take_peer_options(argc, argv));
        if (game_mode != MODE_NETWORK || net_role == ROLE_ASK)
            throw cv_excep("a network role is needed (-m -S or -m -C)");
        start_rules(peer.seed ? *peer.seed : clock_seed());
        plain_setup(start_internet_driver());
        for (auto& conn : session.client_conns)
            plan_losses(*conn);
        if (session.server_conn)
            plan_losses(*session.server_conn);
        connect_plain_exchange();
        std::ofstream hashes;
        if (!peer.hashes.empty())
            hashes.open(peer.hashes);
        play(peer.hashes.empty() ? nullptr : &hashes);
        hashes.close();
        plain_shutdown();
        transport_shutdown();
        std::printf("left at frame %d\n", frame_counter);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << std::endl;
        return 1;
    }
}
