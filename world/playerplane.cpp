/*
 * Adds to the piloted plane what concerns the local player alone: the source of its control word,
 * the gauges, sound, key flushing and the end of the round. Overrides either wrap their base step
 * or replace it. update checks the countdown before the base class lowers it, then redraws gauges
 * for what the flight used.
 */
#include "world/playerplane.h"

#include "world/clock.h"
#include "world/control_word.h"
#include "world/outcome.h"
#include "world/rules.h"
#include "world/world_link.h"

namespace {
int no_control() { return 0; }
}  // namespace

int (*control_reader)() = no_control;

namespace {
constexpr int GAUGE_STEP = 900;  // the fuel gauge moves every 900 units
}  // namespace

Playerplane::Playerplane(int home_x0, int colour0, bool faces_left0, bool unlimited_lives0,
                         int lives0, bool unlimited_fuel0, bool unlimited_ammo0,
                         bool unlimited_bombs0)
    : Piloted_plane(home_x0, colour0, faces_left0, unlimited_lives0, lives0, unlimited_fuel0,
                    unlimited_ammo0, unlimited_bombs0)
{
    // The base constructor runs Plane::reset only, so the keys are flushed by this second reset.
    Playerplane::reset();
}

void Playerplane::reset()
{
    Plane::reset();
    world_link().flush_keys();
}

void Playerplane::respawn()
{
    Piloted_plane::respawn();
    world_link().redraw_scores();
}

bool Playerplane::update()
{
    // This frame's step of the countdown ends the round on this copy.
    if (outcome != OUTCOME_NONE && outcome_timer <= 1)
        game_state = game_mode == MODE_NETWORK || quit_requested ? GAME_LEAVE : GAME_NEXT_ROUND;

    const bool keep = Piloted_plane::update();
    if (!on_ground) {
        if (firing)
            world_link().draw_ammo_gauge(this);
        if (bomb_request)
            world_link().draw_bomb_gauge(this);
    }
    return keep;
}

unsigned Playerplane::take_word()
{
    unsigned word;
    if (game_mode == MODE_NETWORK) {
        word = static_cast<unsigned>(local_control);
    } else {
        word = static_cast<unsigned>(control_reader());
        world_link().flush_keys();
    }
    // The player's own plane never leaves its own copy's world.
    return word & ~static_cast<unsigned>(CTL_GONE);
}

void Playerplane::take_own_bits(unsigned word, bool quit)
{
    if (quit)
        quit_requested = true;
    if (word & CTL_SOUND) {
        if (sound_on)
            world_link().stop_all_sounds();
        sound_on = !sound_on;
    }
}

// Repeats the three refills instead of calling Plane::refuel, because each result is needed to
// redraw just the gauges whose store grew.
void Playerplane::refuel()
{
    if (refill_step(fuel(), FULL_FUEL))
        world_link().draw_fuel_gauge(this);
    if (refill_step(ammo, FULL_AMMO))
        world_link().draw_ammo_gauge(this);
    if (refill_step(bombs, FULL_BOMBS))
        world_link().draw_bomb_gauge(this);
}

void Playerplane::burn_fuel()
{
    // The remainder is smaller than speed when this burn takes the fuel below a multiple of 900:
    // at 8105 and speed 6 it is 5, and fuel drops to 8099.
    if (fuel() % GAUGE_STEP < speed)
        world_link().draw_fuel_gauge(this);
    Plane::burn_fuel();
}
