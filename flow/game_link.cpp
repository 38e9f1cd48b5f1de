/*
 * Answers the world's calls for pictures, sounds, drawing and keys by forwarding them to the
 * game's free functions, and keeps no state of its own. Waiting is the one call with logic here:
 * it loops on the tick clock. connect_world installs the link together with the reader that passes
 * the keys through the history.
 */
#include "flow/game_link.h"

#include "flow/history.h"
#include "flow/main_loop.h"
#include "presentation/frame.h"
#include "presentation/input/controls.h"
#include "presentation/sound/sound_requests.h"
#include "presentation/timing/tick_wait.h"
#include "presentation/world_services.h"
#include "world/playerplane.h"

namespace {

class Game_link : public World_link {
public:
    Sprite_entry* find_sprite(Sprite_set set, int d1, int d2, int d3, int d4) override
    {
        // The leading :: matters: without it the name would find this method again and recurse
        // without end.
        return ::find_sprite(set, d1, d2, d3, d4);
    }

    void request_sound(Sound_kind kind, int value, Object* source) override
    {
        ::request_sound(kind, value, source);
    }
    bool play_one_shot(int index, Sound_kind kind, int value) override
    {
        return ::play_one_shot(index, kind, value);
    }
    void restart_fragment_tune() override { ::restart_fragment_tune(); }
    void forget_sound_source(Object* source) override { ::forget_sound_source(source); }
    void stop_all_sounds() override { ::stop_all_sounds(); }

    void flush_keys() override { ::flush_keys(); }

    bool is_visible(Object* obj) override { return ::is_visible(obj); }
    void draw_frame() override { ::draw_frame(); }
    void draw_score(Plane* plane) override { ::draw_score(plane); }
    void redraw_scores() override { ::redraw_scores(); }
    void draw_lives(Plane* plane) override { ::draw_lives(plane); }
    void draw_fuel_gauge(Plane* plane) override { ::draw_fuel_gauge(plane); }
    void draw_bomb_gauge(Plane* plane) override { ::draw_bomb_gauge(plane); }
    void draw_ammo_gauge(Plane* plane) override { ::draw_ammo_gauge(plane); }

    void wait_ticks(int ticks) override
    {
        const int t0 = tick_count();
        for (;;) {
            catch_up_ticks();
            ::flush_keys();
            // Tested after the keys are flushed, so even a wait of 0 ticks flushes them once. From
            // t0 = 100, a wait of 3 ends at count 103.
            if (static_cast<unsigned>(tick_count() - t0) >= static_cast<unsigned>(ticks))
                break;
            wait_for_tick();
        }
    }
};

}  // namespace

World_link& game_link()
{
    // Lives until the program ends, so the pointer the world holds stays valid.
    static Game_link link;
    return link;
}

void connect_world()
{
    set_world_link(&game_link());
    control_reader = read_controls;
}
