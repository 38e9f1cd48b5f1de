/*
 * Flies another player's plane from the words the exchange has stored, so the exchange must have
 * run before update asks for one. When latency_phase is 0, update applies the player's word or, on
 * CTL_GONE, takes the plane out of the game and returns false. A finished wreck is cleared after
 * that, and Plane::update comes last.
 */
#include "netplay/remoteplane.h"

#include "world/clock.h"
#include "netplay/exchange.h"
#include "world/control_word.h"
#include "world/outcome.h"
#include "world/object.h"
#include "world/round.h"

Remoteplane::Remoteplane(int home_x0, int colour0, bool faces_left0, bool unlimited_lives0,
                         int lives0, bool unlimited_fuel0, bool unlimited_ammo0,
                         bool unlimited_bombs0, int player_number0)
    : Plane(home_x0, colour0, faces_left0, unlimited_fuel0, unlimited_ammo0, unlimited_bombs0),
      unlimited_lives(unlimited_lives0),
      player_number(player_number0)
{
    lives_at_start = lives = lives0;
}

bool Remoteplane::update()
{
    // Counted as the player's own copy counts it; only that copy ends its game by it.
    if (outcome != OUTCOME_NONE)
        --outcome_timer;

    // Between words the turn and the bomb request are cleared so that they act once, while firing
    // keeps its last value.
    if (latency_phase != 0) {
        turn = 0;
        bomb_request = false;
    } else {
        const int word = player_control_word(player_number);
        if (word & CTL_GONE) {
            leave();
            return false;
        }
        apply_controls(static_cast<unsigned>(word));
    }

    if (state == PLANE_CRASHED && counter <= 0)
        clear_wreck();
    return Plane::update();
}

// As the player's own plane does it in a network game.
void Remoteplane::clear_wreck()
{
    if (!unlimited_lives)
        --lives;
    // A winner respawns whatever its fuel. Otherwise a plane at or below QUIT_FUEL stays down, and
    // the round is lost if it had no outcome yet.
    if (outcome == OUTCOME_WON) {
        respawn();
        plane_wins(this);
    } else if (fuel() > QUIT_FUEL) {
        respawn();
    } else if (outcome == OUTCOME_NONE) {
        plane_loses(this);
    }
}

void Remoteplane::apply_controls(unsigned word)
{
    turn = 0;
    bomb_request = false;
    firing = false;
    if (state == PLANE_CRASHED)
        return;
    // A falling plane skips this block: it still takes flight bits, but neither quit nor home
    // requests, and the round's outcome does not override its controls.
    if (state != PLANE_FALLING) {
        if (outcome == OUTCOME_LOST) {
            fly_home();
            return;
        }
        if (outcome == OUTCOME_WON)
            return;
        take_quit_and_home(word);
    }
    take_flight_bits(word);
    if (homing)
        fly_home();
}

// The side keeps its score: the next plane of its colour holds it from now on.
void Remoteplane::leave()
{
    // The exchange expects client_count words in a relay, so each departure must lower it once on
    // every copy.
    --client_count;
    for (Object_ref<Plane>& holder : score_holder) {
        if (holder.get() != this)
            continue;
        holder = nullptr;
        // The first other plane of the same colour inherits the score. If there is none, the
        // holder stays null.
        for (Object* obj : world_objects) {
            Plane* plane = dynamic_cast<Plane*>(obj);
            if (plane && plane != this && plane->colour == colour) {
                plane->score = score;
                holder = plane;
                break;
            }
        }
    }
}

Plane* new_remoteplane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                       bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs,
                       int player_number)
{
    return new Remoteplane(home_x, colour, faces_left, unlimited_lives, lives, unlimited_fuel,
                           unlimited_ammo, unlimited_bombs, player_number);
}
