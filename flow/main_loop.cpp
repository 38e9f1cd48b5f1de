#include "flow/main_loop.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>

#include "flow/history.h"
#include "flow/loop_link.h"
#include "flow/options.h"
#include "flow/stop_signals.h"
#include "netplay/exchange.h"
#include "presentation/timing/tick_wait.h"
#include "world/collisions.h"
#include "world/object.h"
#include "world/playerplane.h"
#include "world/round.h"

std::atomic<int32_t> timer_ticks{0};
int32_t ticks_seen = 0;
uint32_t time_units = 0;
int32_t frame_length = 20;

namespace {
int32_t read_timer_ticks() { return timer_ticks.load(); }

// One tick is 65536 periods of the 1,193,181 Hz timer clock.
constexpr int64_t TICK_US = 65536LL * 1000000 / 1193181;

int64_t steady_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// When the timer last ticked, by the steady clock (0: not yet).
std::atomic<int64_t> last_tick_us{0};

long real_tick_due_in_ms()
{
    const int64_t last = last_tick_us.load();
    const int64_t now = steady_us();
    // Before the first tick, or a timer that has stopped: about a tick.
    if (last == 0 || now - last > 4 * TICK_US)
        return static_cast<long>(TICK_US / 1000);
    return static_cast<long>(std::max<int64_t>(1, (last + TICK_US - now + 999) / 1000));
}

// Waits until the clock has a frame's time in hand, and takes it.
void wait_for_frame()
{
    for (;;) {
        catch_up_ticks();
        if (time_units >= static_cast<uint32_t>(frame_length))
            break;
        wait_for_tick();
    }
    time_units -= frame_length;
}
}  // namespace

int32_t (*tick_source)() = read_timer_ticks;
long (*tick_due_in_ms)() = real_tick_due_in_ms;

// Runs on the library's timer thread: the increment, its time (so a wait
// on the network knows when the next is due) and a wake-up for the waiting
// loop, nothing more.
void timer_tick()
{
    timer_ticks.fetch_add(1);
    last_tick_us.store(steady_us());
    signal_tick();
}
END_OF_FUNCTION(timer_tick)

void start_timer()
{
    install_timer();
    install_int_ex(timer_tick, 0x10000);
    wait_for_tick = block_until_next_tick;
}

void stop_timer()
{
    wait_for_tick = no_tick_wait;
    remove_timer();
}

int tick_count() { return tick_source(); }

void catch_up_ticks()
{
    // Every wait passes here.
    stop_if_signalled();
    loop_link().check_window();
    count_ticks();
}

void count_ticks()
{
    for (;;) {
        const int32_t now = tick_count();
        if (now == ticks_seen)
            return;
        // Counted ahead of the clock (it was restarted): nothing to catch up.
        const auto ahead = static_cast<uint32_t>(ticks_seen) - static_cast<uint32_t>(now);
        if (static_cast<int32_t>(ahead) > 0) {
            ticks_seen = now;
            return;
        }
        time_units += 10;
        loop_link().count_tick();
        // Wraps, as the timer does.
        ticks_seen = static_cast<int32_t>(static_cast<uint32_t>(ticks_seen) + 1u);
    }
}

void run_frame()
{
    Loop_link& link = loop_link();
    update_world();
    link.poll_joystick();
    link.draw_frame();
    link.poll_joystick();
    detect_collisions();
    link.poll_joystick();
    link.update_sounds();
    link.frame_done();
}

bool next_round()
{
    if (game_state == GAME_NEXT_ROUND) {
        end_round();
        time_units = 0;
    }
    return game_state != GAME_LEAVE;
}

void main_loop(Pacing pacing)
{
    catch_up_ticks();
    time_units = 0;
    do {
        while (game_state == GAME_PLAYING) {
            if (pacing == Pacing::game)
                wait_for_frame();
            run_frame();
        }
    } while (next_round());
}

void update_world()
{
    if (++latency_phase >= latency)
        latency_phase = 0;

    if (game_mode == MODE_NETWORK && latency_phase == 0) {
        local_control = control_reader();
        loop_link().flush_keys();
        // Time spent waiting for a player who left is not made up afterwards:
        // the wait counted its ticks, and what it counted is dropped.
        if (exchange_control_words(local_control)) {
            count_ticks();
            time_units = 0;
        }
    }
    update_objects();
}

void update_objects()
{
    for (auto it = world_objects.begin(); it != world_objects.end();) {
        Object* obj = *it;
        const bool keep = obj->update();
        world_objects.splice(world_objects.end(), obj->children);
        if (keep) {
            ++it;
        } else {
            delete obj;
            it = world_objects.erase(it);
        }
    }

    if (game_state != GAME_NEXT_ROUND)
        ++frame_counter;
}
