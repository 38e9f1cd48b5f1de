/*
 * Runs the game's steps and main loop with a scripted control word, a steady clock and a link that
 * counts, digests and limits frames. begin_headless swaps the links and control reader in, and
 * end_headless puts the world link and reader back. The clock is swapped separately, by a step of
 * the run. The file's static link object carries the current run, so two runs cannot overlap.
 */
#include "flow/headless_run.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include "flow/guard.h"
#include "flow/history.h"
#include "flow/loop_link.h"
#include "flow/main_loop.h"
#include "flow/run_game.h"
#include "netplay/console.h"
#include "presentation/timing/tick_wait.h"
#include "world/playerplane.h"
#include "world/world_hash.h"
#include "world/world_link.h"

namespace {

// Thrown from the last frame a run may take; the main loop step ends there.
struct Frame_limit {};

class No_screen : public Screen_handover {
public:
    void release() override {}
    void restore() override {}
};

// Nothing to show or sound: each frame ends with the run's own look at it.
class Headless_link : public Loop_link {
public:
    const Headless_run* run = nullptr;
    Headless_result* result = nullptr;  // null: frames are not counted

    // The hook runs first, so its changes to the world show in the digest. With a limit of 3, the
    // third frame is still counted and digested before the throw.
    void frame_done() override
    {
        const int frames = result ? ++result->frames : 0;
        if (run->frame_done)
            run->frame_done();
        if (run->digests)
            *run->digests << frame_counter << ' ' << std::hex << world_hash() << std::dec << '\n';
        // A game already leaving GAME_PLAYING on its last allowed frame is not cut off, so the
        // main loop can end by itself. Without a result, frames stays 0 and the limit never
        // applies.
        if (run->max_frames > 0 && frames >= run->max_frames && game_state == GAME_PLAYING)
            throw Frame_limit{};
    }
};

Headless_link headless_link;
int (*saved_control_reader)() = nullptr;
World_link* saved_world_link = nullptr;

// The script stands in for the keys: the history sees its words as theirs.
int scripted_controls()
{
    const auto& controls = headless_link.run->controls;
    return history_filter(controls ? controls() : 0);
}

// The game's tick clock from the steady clock: 65536 periods of 1193181 Hz.
int64_t steady_us()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration_cast<microseconds>(steady_clock::now() - start).count();
}

// About 18.2 ticks a second: 1000000 us gives 18. Multiplying first keeps the fraction until the
// final division.
int32_t steady_ticks() { return static_cast<int32_t>(steady_us() * 1193181 / 65536 / 1000000); }

long steady_tick_due_in_ms()
{
    const int64_t now = steady_us();
    // Start of the next tick in microseconds; the final + 1 makes up for the division rounding
    // down. At now = 0 this is 54926, and the wait rounds up to 55 ms.
    const int64_t next = ((now * 1193181 / 65536 / 1000000) + 1) * 65536 * 1000000 / 1193181 + 1;
    return static_cast<long>(std::max<int64_t>(1, (next - now + 999) / 1000));
}

// A wait that keeps no core busy, with no timer to wake it.
void sleep_a_millisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

Run_step clock_step()
{
    // Static, so the start and stop functions below share them after this call has returned.
    static int32_t (*saved_source)() = nullptr;
    static void (*saved_wait)() = nullptr;
    static long (*saved_due)() = nullptr;
    return {"clock",
            {},
            [] {
                saved_source = tick_source;
                saved_wait = wait_for_tick;
                saved_due = tick_due_in_ms;
                tick_source = steady_ticks;
                wait_for_tick = sleep_a_millisecond;
                tick_due_in_ms = steady_tick_due_in_ms;
                // Taken after the switch, so the count starts from the steady clock.
                ticks_seen = tick_count();
            },
            [] {
                tick_source = saved_source;
                wait_for_tick = saved_wait;
                tick_due_in_ms = saved_due;
            }};
}

Run_step round_and_report(const Headless_run& run)
{
    Run_step step = round_step();
    // The old start is copied into the lambda before being replaced; run is held by reference and
    // must outlive the step.
    step.start = [round = step.start, &run] {
        round();
        if (run.round_ready)
            run.round_ready();
    };
    return step;
}

void play(const Headless_run& run, Headless_result& result)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        main_loop(run.paced ? Pacing::game : Pacing::none);
        result.ended = true;
    } catch (const Frame_limit&) {
        // Caught here, so a cut-off run leaves the step normally and its time is still measured.
        result.ended = false;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// History, clock, network (no screen to hand over), round, recording, main loop.
std::vector<Run_step> headless_steps(const Headless_run& run, Headless_result& result)
{
    static No_screen no_screen;
    return {
        history_step(),          clock_step(),
        network_step(no_screen), round_and_report(run),
        recording_step(),        {"main loop", {}, [&run, &result] { play(run, result); }, {}},
    };
}

}  // namespace

void begin_headless(const Headless_run& run)
{
    headless_link.run = &run;
    // Frames are neither counted nor limited until run_headless sets a result.
    headless_link.result = nullptr;
    // Saved before anything is replaced; a second begin without an end would save the headless
    // reader as the one to restore.
    saved_world_link = &world_link();
    saved_control_reader = control_reader;
    set_world_link(run.world);
    set_loop_link(&headless_link);
    control_reader = scripted_controls;
    // A given seed of 0 counts as a seed; the clock is used when none is set.
    start_rules(run.seed ? *run.seed : clock_seed());
}

void end_headless()
{
    control_reader = saved_control_reader;
    set_loop_link(nullptr);
    set_world_link(saved_world_link);
}

Headless_result run_headless(const Headless_run& run)
{
    Headless_result result;
    Guard links([&run] { begin_headless(run); }, end_headless);
    // Must follow the guard, whose start clears this pointer.
    headless_link.result = &result;
    run_steps(headless_steps(run, result));
    return result;
}
