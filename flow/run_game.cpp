/*
 * Runs a whole game as a list of steps, each with an optional condition and an optional stop.
 * run_game prepares the world and the rules, then run_steps nests each step inside the guards of
 * those before it, so a later step can rely on the earlier ones. The menus write settings that the
 * conditions of later steps read. The network step copies its settings in before the dialogue and
 * takes two of them back afterwards.
 */
#include "flow/run_game.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "flow/game_link.h"
#include "flow/guard.h"
#include "flow/history.h"
#include "flow/main_loop.h"
#include "flow/menus.h"
#include "flow/options.h"
#include "flow/screen_handover.h"
#include "flow/stop_signals.h"
#include "netplay/console_input.h"
#include "netplay/network_setup.h"
#include "netplay/peer_wait.h"
#include "presentation/graphics/close_button.h"
#include "presentation/graphics/graphics.h"
#include "presentation/input/controls.h"
#include "presentation/sound/voice_engine.h"
#include "world/ground.h"
#include "world/round.h"

namespace {
Network_options network_options;

// The network's waits hear a stop as the game's own waits do.
bool stop_is_asked() { return stop_signal_received() != 0 || close_requested.load(); }
// stop_is_asked only reports a stop; this acts on it, a signal before a closed window.
void end_stopped_wait()
{
    stop_if_signalled();
    stop_if_window_closed();
}

// Reads the pointer at every call, so a clock installed after connect_network_waits is still the
// one used.
long next_tick_due() { return tick_due_in_ms(); }

// The dialogue on the program's console, with the command line's choices.
void start_network(Screen_handover& screen)
{
    connect_network_waits();
    network_options.server = net_role == ROLE_SERVER;
    network_options.server_address = server_address;
    network_options.max_clients = max_clients;
    network_options.order_by_connection = order_by_connection;
    // Declared before the stream, which keeps a pointer to it and so must be destroyed first.
    Console_input input(0);
    std::istream in(&input);
    Console console{in, std::cout};
    network_setup(network_options, console, screen);
    server_address = network_options.server_address;
    order_by_connection = network_options.order_by_connection;
}

// Recursion keeps each guard alive while the later steps run, so they come
// undone in reverse order whether the run ends or throws.
void run_from(const std::vector<Run_step>& steps, std::size_t i)
{
    if (i == steps.size())
        return;
    const Run_step& step = steps[i];
    // Asked only once the earlier steps have started: a mode picked in the mode menu decides
    // whether the network step is wanted.
    if (step.wanted && !step.wanted()) {
        run_from(steps, i + 1);
        return;
    }
    try {
        if (step.start)
            step.start();
    } catch (const Window_closed&) {
        // The player closed the window: the run ends here as after its last
        // step, so the steps begun so far stop as normal and may still fail.
        return;
    }
    // Reached only when start has returned. If start throws, this step's own stop is not run, only
    // those of the earlier steps; exceptions other than Window_closed go on to the caller.
    Guard guard({}, step.stop);
    run_from(steps, i + 1);
}
}  // namespace

void run_steps(const std::vector<Run_step>& steps) { run_from(steps, 0); }

void connect_network_waits()
{
    stop_asked = stop_is_asked;
    end_stopped_run = end_stopped_wait;
    count_waited_ticks = count_ticks;
    ms_to_next_tick = next_tick_due;
}

Run_step history_step() { return {"history", {}, open_history, close_history}; }

Run_step network_step(Screen_handover& screen)
{
    return {"network", [] { return game_mode == MODE_NETWORK; },
            [&screen] { start_network(screen); }, network_shutdown};
}

Run_step round_step() { return {"round", {}, setup_round, {}}; }

Run_step recording_step() { return {"recording", {}, start_recording, {}}; }

std::vector<Run_step> run_game_steps()
{
    // The timer comes before the title and the menus, whose waits sleep until a tick. Recording
    // comes just before the main loop, so a run that ends in a menu does not replace an existing
    // recording.
    return {
        history_step(),
        {"graphics", {}, graphics_init, graphics_exit},
        {"keyboard", {}, keyboard_init, keyboard_exit},
        {"sound", {}, sound_init, sound_exit},
        {"timer", {}, start_timer, stop_timer},
        {"title", [] { return game_mode == MODE_ASK && input_devices == 0; }, title_screen, {}},
        {"mode menu", [] { return game_mode == MODE_ASK; }, [] { game_mode = mode_menu(); }, {}},
        {"input menu", [] { return input_devices == 0; }, input_menu, {}},
        {"joystick", [] { return (input_devices & INPUT_JOYSTICK) != 0; }, joystick_init,
         joystick_exit},
        {"role menu",
         [] { return game_mode == MODE_NETWORK && net_role == ROLE_ASK; },
         [] { net_role = role_menu(); },
         {}},
        network_step(game_screen_handover()),
        round_step(),
        recording_step(),
        {"main loop", {}, [] { main_loop(); }, {}},
    };
}

// Keeps the low 16 bits of the time as a signed number: 40000 becomes -25536.
int16_t clock_seed() { return static_cast<int16_t>(std::time(nullptr) & 0xFFFF); }

void start_rules(int16_t first_seed)
{
    // A tick adds 10 units, so 20 gives a frame every two ticks. With 15, two ticks make 20, a
    // frame leaves 5, and the third tick makes 15 again: two frames in three ticks.
    frame_length = special_edition() ? 15 : 20;
    seed = first_seed;
    // The sign is extended before the cast, so a seed of -1 reaches srand as 4294967295.
    std::srand(static_cast<unsigned>(static_cast<int32_t>(seed)));
}

void run_game()
{
    connect_world();
    start_rules(clock_seed());
    run_steps(run_game_steps());
}
