// A copy of the game without window, keyboard or sound, for tests that run
// several copies as processes: the game's own headless run (its options,
// set-up dialogue on this program's console, round and main loop), flown by
// a script, writing the digest of its world after every frame.
//
//   net_game [test options] [game options]
//     --hashes FILE    one line per frame: frame number and world digest
//     --times FILE     one line per frame: frame number and the seconds
//                      since the first frame ended (steady clock)
//     --quit-at F      the player gives up at frame F (default 300), and
//                      leaves 200 frames later if the quit was never taken
//     --max-frames N   give up (exit code 2) when the game has not ended
//     --seed S         the game's seed (a server's holds for its clients),
//                      for a test that needs its copies to end on known frames
//     --paced          frames at the game's own pace, not back to back
//     --peer-wait MS   how long a silent copy is waited for
//     --connect-wait MS  how long a client waits for the server's reply
//     --vanish-at F    the process ends at frame F without a word (exit 3)
//     --freeze-at F    the process stops itself (SIGSTOP) after frame F
//     --freeze-waiting-at F  it stops itself in its first rest while it
//                      waits for a peer in frame F: its word has gone, the
//                      answer to it is left unread and unacknowledged
//     --loss P --duplicate P --reorder P --delay MS
//                      also offer a driver that spoils the Internet
//                      driver's datagrams so
// It prints "player P planes N computer C" when the first round starts,
// "frames N seconds S fps R" and "contacts N with the ground G shot down D"
// at the end, and "left in S seconds" once the network is shut down.
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/cv_excep.h"
#include "flow/headless_run.h"
#include "flow/options.h"
#include "netplay/peer_wait.h"
#include "netplay/programs/flight_script.h"
#include "transport/support/lossy_driver.h"
#include "transport/transport.h"
#include "world/clock.h"
#include "world/collisions.h"
#include "world/computerplane.h"
#include "world/control_word.h"
#include "world/object.h"
#include "world/plane.h"
#include "world/round_state.h"

namespace {

struct Test_options {
    std::string hashes;
    std::string times;
    int quit_at = 300;
    int max_frames = 5000;
    int vanish_at = -1;
    int freeze_at = -1;
    int freeze_waiting_at = -1;
    bool paced = false;
    std::optional<int16_t> seed;
    Network_conditions conditions;
    bool spoil = false;
};

Test_options test;

int scripted_word() { return flight_word(frame_counter, local_player, test.quit_at); }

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
        else if (a == "--times")
            test.times = value();
        else if (a == "--quit-at")
            test.quit_at = std::stoi(value());
        else if (a == "--max-frames")
            test.max_frames = std::stoi(value());
        else if (a == "--paced")
            test.paced = true;
        else if (a == "--seed")
            test.seed = static_cast<int16_t>(std::stoi(value()));
        else if (a == "--vanish-at")
            test.vanish_at = std::stoi(value());
        else if (a == "--freeze-at")
            test.freeze_at = std::stoi(value());
        else if (a == "--freeze-waiting-at")
            test.freeze_waiting_at = std::stoi(value());
        else if (a == "--connect-wait")
            connect_wait_ms = connect_patience_ms = std::stol(value());
        else if (a == "--peer-wait")
            peer_wait_ms = std::stol(value());
        else if (a == "--loss")
            test.spoil = true, test.conditions.loss_percent = std::stoi(value());
        else if (a == "--duplicate")
            test.spoil = true, test.conditions.duplicate_percent = std::stoi(value());
        else if (a == "--reorder")
            test.spoil = true, test.conditions.reorder_percent = std::stoi(value());
        else if (a == "--delay")
            test.spoil = true,
            test.conditions.delay_ms = static_cast<uint32_t>(std::stoul(value()));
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

void report_round()
{
    int planes = 0, computers = 0;
    for (Object* obj : world_objects) {
        planes += dynamic_cast<Plane*>(obj) != nullptr;
        computers += dynamic_cast<Computerplane*>(obj) != nullptr;
    }
    std::printf("player %d planes %d computer %d\n", local_player, planes, computers);
}

std::ofstream hashes;
std::ofstream times;
std::optional<std::chrono::steady_clock::time_point> first_frame_end;

// Planes shot down so far: those that began to fall with fuel left (one
// that quits in the air or runs dry falls as well, but hit by nothing).
int shot_down = 0;
// A plane made at a gone one's address starts out flying: its fall counts.
std::map<const Plane*, bool> was_falling;

void count_shoot_downs()
{
    for (const Object* obj : world_objects) {
        const auto* plane = dynamic_cast<const Plane*>(obj);
        if (!plane)
            continue;
        const bool falling = plane->state == PLANE_FALLING;
        bool& before = was_falling[plane];
        shot_down += falling && !before && plane->timer > 0;
        before = falling;
    }
}

// When the last frame ended: what follows is the leaving.
std::chrono::steady_clock::time_point last_frame_end;

void after_frame()
{
    last_frame_end = std::chrono::steady_clock::now();
    count_shoot_downs();
    if (times.is_open()) {
        if (!first_frame_end)
            first_frame_end = last_frame_end;
        times << frame_counter << ' '
              << std::chrono::duration<double>(last_frame_end - *first_frame_end).count() << '\n';
    }
    if (frame_counter == test.vanish_at) {
        hashes.flush();
        std::_Exit(3);
    }
    if (frame_counter == test.freeze_at) {
        hashes.flush();
        std::fflush(nullptr);
        raise(SIGSTOP);
    }
    if (game_state == GAME_PLAYING && walks_away(frame_counter, test.quit_at))
        game_state = GAME_LEAVE;
}

void (*game_pause)() = nullptr;

// During frame F the counter still reads F - 1.
void pause_or_freeze()
{
    if (frame_counter + 1 == test.freeze_waiting_at) {
        test.freeze_waiting_at = -1;
        hashes.flush();
        std::fflush(nullptr);
        raise(SIGSTOP);
    }
    game_pause();
}

void freeze_while_waiting()
{
    game_pause = pause_between_polls;
    pause_between_polls = pause_or_freeze;
}

// The game ends when its player leaves, as in play: a single-player game
// goes on to its next round until then, a network game has only one.
bool play()
{
    Headless_run run;
    run.controls = scripted_word;
    run.paced = test.paced;
    run.max_frames = test.max_frames;
    run.seed = test.seed;
    run.round_ready = report_round;
    run.frame_done = after_frame;
    if (!test.hashes.empty()) {
        hashes.open(test.hashes);
        run.digests = &hashes;
    }
    if (!test.times.empty())
        times.open(test.times);
    const Headless_result result = run_headless(run);
    std::printf("frames %d seconds %.3f fps %.4f\n", result.frames, result.seconds,
                result.frames / result.seconds);
    std::printf("contacts %lld with the ground %lld shot down %d\n",
                static_cast<long long>(contact_totals.between_objects),
                static_cast<long long>(contact_totals.with_ground), shot_down);
    if (game_mode == MODE_NETWORK)
        std::printf("left in %.3f seconds\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - last_frame_end)
                        .count());
    return result.ended;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        parse_options(take_test_options(argc, argv));
        if (game_mode == MODE_NETWORK && test.spoil)
            offer_spoiling_driver();
        if (test.freeze_waiting_at >= 0)
            freeze_while_waiting();
        const bool ended = play();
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
