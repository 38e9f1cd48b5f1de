/*
 * Puts the program's globals back to their starting values before each test. A listener registered
 * with GoogleTest during static initialisation calls reset_program_state, which restores the
 * options and then resets world, clock, history, input and sound in turn. GoogleTest reports a
 * test's start before it builds the fixture, so whatever a fixture sets or saves in its
 * constructor comes after the reset.
 */
#include "support/program_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "flow/game_link.h"
#include "flow/history.h"
#include "flow/loop_link.h"
#include "flow/main_loop.h"
#include "presentation/graphics/close_button.h"
#include "presentation/input/controls.h"
#include "presentation/sound/sound_requests.h"
#include "presentation/sound/voice_engine.h"
#include "presentation/timing/tick_wait.h"
#include "support/option_state.h"
#include "world/clock.h"
#include "world/collisions.h"
#include "world/colours.h"
#include "world/exchange_link.h"
#include "world/frag.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/object.h"
#include "world/outcome.h"
#include "world/playerplane.h"
#include "world/round.h"
#include "world/round_state.h"

namespace {

// The replaceable functions as the program starts with them.
const auto start_tick_source = tick_source;
const auto start_key_waiting = key_waiting;
const auto start_take_key = take_key;

// Most starting values here and in the resets below are written out, not captured, so a default
// changed in the program has to be changed here too.
void reset_world()
{
    delete_objects(world_objects);
    // Nulled together with the deletion, so no test begins with a pointer left by an earlier one.
    player_plane = nullptr;
    score_holder[0] = score_holder[1] = nullptr;
    carried_score = 0;
    show_the_end = false;
    quit_requested = false;
    local_player = 0;
    client_count = 0;
    set_exchange_link(nullptr);
    sounding_frags = 0;
    seed = 0;
    jolt_x = 2;
    jolt_y = 1;
    min_speed = 4;
    max_speed = 8;
    fire_range2 = 1600;
    // A screen, once up, gives the sides the colours it draws with.
    colour_black = 0;
    colour_team1 = 1;
    colour_team2 = 2;
    colour_white = 3;
    colour_green = 4;
    colour_neutral = 5;
    colour_brown = 6;
    reset_ground();
    connect_world();
}

void reset_clock()
{
    frame_counter = 0;
    latency_phase = 0;
    local_control = 0;
    game_state = GAME_PLAYING;
    timer_ticks = 0;
    ticks_seen = 0;
    time_units = 0;
    frame_length = 20;
    tick_source = start_tick_source;
    wait_for_tick = no_tick_wait;
    set_loop_link(nullptr);
    close_requested = false;
}

void reset_history()
{
    last_control = 0;
    history_in = std::ifstream();  // closed, no error, no exceptions asked for
    history_out = std::ofstream();
}

void reset_input()
{
    key_waiting = start_key_waiting;
    take_key = start_take_key;
    keys_held = 0;
    keys_latched = 0;
    keys_delivered = 0;
    joy_current = joy_latched = joy_delivered = 0;
}

void reset_sound()
{
    sound_requests.clear();
    active_sounds.clear();
    sound_ticks = 0;
    tune_mode = TUNE_MODE_NONE;
    Sound_shot::saved_pitch = 0;
    // Assigns the whole container, so entries that a test added disappear as well.
    base_divisors = {{KIND_ENGINE, 0x5000}, {KIND_SPUTTER, 0x5000}};
    // Taken at the first reset, before any test has played them.
    static const Tune start_title_tune = title_tune;
    // A function-local static is initialised only on the first pass; later calls skip it and copy
    // the kept tune back, which also rewinds the position and countdown that next_note moves.
    static const Tune start_fragment_tune = fragment_tune;
    title_tune = start_title_tune;
    fragment_tune = start_fragment_tune;
}

class Reset_before_each_test : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { reset_program_state(); }
};

// The initialiser exists for its side effect: it runs before main and hands the listener to
// GoogleTest, which owns and deletes it.
[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new Reset_before_each_test);
    return true;
}();

}  // namespace

void reset_program_state()
{
    initial_options().restore();
    reset_world();
    reset_clock();
    reset_history();
    reset_input();
    reset_sound();
}
