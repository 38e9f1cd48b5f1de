#include "flow/main_loop.h"

#include <allegro.h>

#include "flow/history.h"
#include "flow/options.h"
#include "flow/stop_signals.h"
#include "netplay/exchange.h"
#include "presentation/frame.h"
#include "presentation/graphics/close_button.h"
#include "presentation/input/controls.h"
#include "presentation/sound/sound_requests.h"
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

// One frame: update, draw, collide, sound, with joystick polls between.
void run_frame()
{
    update_world();
    read_joystick();
    draw_frame();
    read_joystick();
    detect_collisions();
    read_joystick();
    update_sounds();
}
}  // namespace

int32_t (*tick_source)() = read_timer_ticks;

// Runs on the library's timer thread: the increment and a wake-up for the
// waiting loop, nothing more.
void timer_tick()
{
    timer_ticks.fetch_add(1);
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
    stop_if_window_closed();
    for (;;) {
        const int32_t now = tick_count();
        if (now == ticks_seen)
            return;
        // Counted ahead of the clock (it was restarted): nothing to catch up.
        if (static_cast<int32_t>(static_cast<uint32_t>(ticks_seen) - static_cast<uint32_t>(now)) > 0) {
            ticks_seen = now;
            return;
        }
        time_units += 10;
        sound_tick();
        ticks_seen = static_cast<int32_t>(static_cast<uint32_t>(ticks_seen) + 1u);  // wraps, as the timer does
    }
}

void main_loop()
{
    catch_up_ticks();
    for (;;) {
        time_units = 0;
        while (game_state == GAME_PLAYING) {
            for (;;) {
                catch_up_ticks();
                if (time_units >= static_cast<uint32_t>(frame_length))
                    break;
                wait_for_tick();
            }
            time_units -= frame_length;
            run_frame();
        }
        if (game_state == GAME_LEAVE)
            return;
        end_round();
    }
}

void update_world()
{
    if (++latency_phase >= latency)
        latency_phase = 0;

    if (game_mode == MODE_NETWORK && latency_phase == 0) {
        local_control = control_reader();
        flush_keys();
        // Time spent waiting for a player who left is not made up afterwards.
        if (exchange_control_words(local_control))
            time_units = 0;
    }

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
