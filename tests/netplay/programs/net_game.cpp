// A copy of the game without window, keyboard or sound, for tests that run
// several copies as processes: the real options, set-up dialogue (on this
// program's console), exchange and world, flown by a script, writing the
// digest of its world after every frame.
//
//   net_game [test options] [game options]
//     --hashes FILE    one line per frame: frame number and world digest
//     --quit-at F      the player gives up at frame F (default 300), and
//                      leaves 200 frames later if the quit was never taken
//     --max-frames N   give up (exit code 2) when the round has not ended
//     --paced          frames at the game's own pace, not back to back
//     --peer-wait MS   how long a silent copy is waited for
//     --connect-wait MS  how long a client waits for the server's reply
//     --vanish-at F    the process ends at frame F without a word (exit 3)
//     --loss P --duplicate P --reorder P --delay MS
//                      also offer a driver that spoils the Internet
//                      driver's datagrams so
// It prints "player P planes N computer C" when the round starts and
// "frames N seconds S fps R" at the end, and "left in S seconds" once the
// network is shut down.
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/cv_excep.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "netplay/network_setup.h"
#include "netplay/peer_wait.h"
#include "transport/support/lossy_driver.h"
#include "transport/transport.h"
#include "world/collisions.h"
#include "world/computerplane.h"
#include "world/control_word.h"
#include "world/ground.h"
#include "world/playerplane.h"
#include "world/round.h"
#include "world/world_hash.h"

namespace {

struct Test_options {
    std::string hashes;
    int quit_at = 300;
    int max_frames = 5000;
    int grace = 200;
    int vanish_at = -1;
    bool paced = false;
    Network_conditions conditions;
    bool spoil = false;
};

Test_options test;

class No_screen : public Screen_handover {
public:
    void release() override {}
    void restore() override {}
};

// Take off, climb, then level flight with a touch of stick and some firing;
// the player number varies the pattern, the quit ends the round.
int scripted_word()
{
    const int f = frame_counter;
    const int p = local_player;
    // Held, since a wreck or a falling plane takes no controls.
    if (f >= test.quit_at)
        return CTL_QUIT;
    if (f < 10)
        return CTL_THROTTLE_UP;
    if (f < 16)
        return CTL_PULL_UP;
    const int phase = (f + 7 * p) % 40;
    unsigned word = phase == 0 ? CTL_PUSH_DOWN : phase == 20 ? CTL_PULL_UP : 0u;
    if ((f / 30 + p) % 3 == 0)
        word |= CTL_FIRE;
    if (f % 50 == 25 + p)
        word |= CTL_BOMB;
    return static_cast<int>(word);
}

// The game's tick clock from the steady clock: 65536 periods of 1193181 Hz.
int32_t clock_ticks()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    const auto us = duration_cast<microseconds>(steady_clock::now() - start).count();
    return static_cast<int32_t>(us * 1193181 / 65536 / 1000000);
}

// The main loop's pacing; the wait sleeps, keeping no core busy.
void wait_for_frame()
{
    for (;;) {
        catch_up_ticks();
        if (time_units >= static_cast<uint32_t>(frame_length))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    time_units -= frame_length;
}

std::vector<std::string> take_test_options(int argc, char** argv)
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
            test.hashes = value();
        else if (a == "--quit-at")
            test.quit_at = std::stoi(value());
        else if (a == "--max-frames")
            test.max_frames = std::stoi(value());
        else if (a == "--paced")
            test.paced = true;
        else if (a == "--vanish-at")
            test.vanish_at = std::stoi(value());
        else if (a == "--connect-wait")
            connect_wait_ms = std::stol(value());
        else if (a == "--peer-wait")
            peer_wait_ms = std::stol(value());
        else if (a == "--loss")
            test.spoil = true, test.conditions.loss_percent = std::stoi(value());
        else if (a == "--duplicate")
            test.spoil = true, test.conditions.duplicate_percent = std::stoi(value());
        else if (a == "--reorder")
            test.spoil = true, test.conditions.reorder_percent = std::stoi(value());
        else if (a == "--delay")
            test.spoil = true, test.conditions.delay_ms = static_cast<uint32_t>(std::stoul(value()));
        else
            game_args.push_back(a);
    }
    return game_args;
}

// The spoiling driver sits on the Internet driver and is offered beside it.
void offer_spoiling_driver()
{
    transport_init();
    transport_config_load(nullptr);
    if (!driver_init(DRIVER_WINSOCK_WIN))
        throw cv_excep("The Internet driver does not start");
    if (lossy_driver::install(DRIVER_WINSOCK_WIN, test.conditions,
                              static_cast<uint32_t>(std::time(nullptr)) ^ getpid()) == 0)
        throw cv_excep("The spoiling driver cannot be registered");
}

void set_up_network()
{
    if (test.spoil)
        offer_spoiling_driver();
    Network_options options;
    options.server = net_role == ROLE_SERVER;
    options.server_address = server_address;
    options.max_clients = max_clients;
    options.order_by_connection = order_by_connection;
    Console console{std::cin, std::cout};
    No_screen screen;
    network_setup(options, console, screen);
}

bool play(std::ostream* hashes)
{
    setup_round();
    int planes = 0, computers = 0;
    for (Object* obj : world_objects) {
        planes += dynamic_cast<Plane*>(obj) != nullptr;
        computers += dynamic_cast<Computerplane*>(obj) != nullptr;
    }
    std::printf("player %d planes %d computer %d\n", local_player, planes, computers);
    tick_source = clock_ticks;
    ticks_seen = tick_count();
    time_units = 0;
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (game_state == GAME_PLAYING && frames < test.max_frames) {
        if (test.paced)
            wait_for_frame();
        update_world();
        detect_collisions();
        ++frames;
        if (frame_counter == test.vanish_at) {
            if (hashes)
                hashes->flush();
            std::_Exit(3);
        }
        // A plane kept from taking the quit (shot down at home again and
        // again) would never end its round: its player walks away instead.
        if (game_state == GAME_PLAYING && frame_counter >= test.quit_at + test.grace)
            game_state = GAME_LEAVE;
        if (hashes)
            *hashes << frame_counter << ' ' << std::hex << world_hash() << std::dec << '\n';
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames %d seconds %.3f fps %.4f\n", frames, seconds, frames / seconds);
    // A single-player round ends in the next one; a network game ends with its first.
    return game_state != GAME_PLAYING;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        parse_options(take_test_options(argc, argv));
        if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
            throw cv_excep("The library does not start");
        frame_length = edition == 2 ? 20 : 15;
        seed = static_cast<int16_t>(std::time(nullptr) & 0xFFFF);
        std::srand(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid()));
        control_reader = scripted_word;
        if (game_mode == MODE_NETWORK)
            set_up_network();
        std::ofstream file;
        if (!test.hashes.empty())
            file.open(test.hashes);
        const bool ended = play(test.hashes.empty() ? nullptr : &file);
        if (game_mode == MODE_NETWORK) {
            const auto leaving = std::chrono::steady_clock::now();
            network_shutdown();
            std::printf("left in %.3f seconds\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - leaving).count());
        }
        std::fflush(stdout);
        if (!ended)
            std::cerr << "The round did not end\n";
        return ended ? 0 : 2;
    } catch (const std::exception& e) {
        std::cout << std::flush;
        std::cerr << "Error: " << e.what() << std::endl;
        return 1;
    }
}
