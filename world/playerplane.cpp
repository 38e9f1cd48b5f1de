/*
 * Runs the plane flown by the local player, adding to Plane the controls, gauges, lives and end of
 * round. update counts down a shown outcome, takes a control word when latency_phase is zero and
 * passes it to apply_controls, settles a finished crash, and only then lets Plane::update do the
 * shared work. Gauges are redrawn from the refuelling, fuel-burning and update steps.
 */
#include "world/playerplane.h"

#include "world/clock.h"
#include "world/control_word.h"
#include "world/outcome.h"
#include "world/round.h"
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
    : Plane(home_x0, colour0, faces_left0, unlimited_fuel0, unlimited_ammo0, unlimited_bombs0),
      unlimited_lives(unlimited_lives0)
{
    Playerplane::reset();
    // Set after the reset, so nothing the reset does to the lives can last.
    lives_at_start = lives = lives0;
}

void Playerplane::reset()
{
    Plane::reset();
    world_link().flush_keys();
}

void Playerplane::respawn()
{
    reset();
    take_carried_score();
    world_link().redraw_scores();
}

bool Playerplane::update()
{
    // The timer runs only while an outcome is set, because && skips the decrement otherwise.
    if (outcome != OUTCOME_NONE && --outcome_timer <= 0)
        game_state = game_mode == MODE_NETWORK || quit_requested ? GAME_LEAVE : GAME_NEXT_ROUND;

    // Between control frames the last turn and bomb request are dropped, so one word does not act
    // twice; firing is left as it was.
    if (latency_phase != 0) {
        turn = 0;
        bomb_request = false;
    } else {
        unsigned word;
        if (game_mode == MODE_NETWORK) {
            word = static_cast<unsigned>(local_control);
        } else {
            word = static_cast<unsigned>(control_reader());
            world_link().flush_keys();
        }
        apply_controls(word);
    }

    if (state == PLANE_CRASHED && counter <= 0) {
        if (!unlimited_lives)
            --lives;
        // A winner is respawned whatever lives or fuel remain, and plane_wins is called after the
        // respawn, not before.
        if (outcome == OUTCOME_WON) {
            respawn();
            plane_wins(this);
        } else if (fuel() > QUIT_FUEL && (game_mode == MODE_NETWORK || lives > 0)) {
            respawn();
        } else if (outcome == OUTCOME_NONE) {
            plane_loses(this);
        }
    }

    const bool keep = Plane::update();
    if (!on_ground) {
        if (firing)
            world_link().draw_ammo_gauge(this);
        if (bomb_request)
            world_link().draw_bomb_gauge(this);
    }
    return keep;
}

void Playerplane::apply_controls(unsigned word)
{
    // Cleared before the early returns, so a crashed or winning plane keeps no old command.
    turn = 0;
    bomb_request = false;
    firing = false;
    if (state == PLANE_CRASHED)
        return;
    if (state != PLANE_FALLING) {
        if (outcome == OUTCOME_LOST) {
            // A beaten player is flown home and has no say any more.
            fly_home();
            return;
        }
        if (outcome == OUTCOME_WON)
            return;
        if (take_quit_and_home(word))
            quit_requested = true;
    }
    take_flight_bits(word);
    if (word & CTL_SOUND) {
        if (sound_on)
            world_link().stop_all_sounds();
        sound_on = !sound_on;
    }
    if (homing)
        fly_home();
}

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
    // Tested on the fuel before this frame's burn: at speed 8, 1805 leaves 5 and redraws, 1810
    // leaves 10 and does not.
    if (fuel() % GAUGE_STEP < speed)
        world_link().draw_fuel_gauge(this);
    Plane::burn_fuel();
}
