#include "world/piloted_plane.h"

#include "world/clock.h"
#include "world/control_word.h"
#include "world/outcome.h"
#include "world/round_state.h"
#include "world/rules.h"

Piloted_plane::Piloted_plane(int home_x0, int colour0, bool faces_left0, bool unlimited_lives0,
                             int lives0, bool unlimited_fuel0, bool unlimited_ammo0,
                             bool unlimited_bombs0)
    : Plane(home_x0, colour0, faces_left0, unlimited_fuel0, unlimited_ammo0, unlimited_bombs0),
      unlimited_lives(unlimited_lives0)
{
    lives_at_start = lives = lives0;
}

bool Piloted_plane::update()
{
    // Counted on every copy; only the player's own copy ends its game by it.
    if (outcome != OUTCOME_NONE)
        --outcome_timer;

    if (latency_phase != 0) {
        turn = 0;
        bomb_request = false;
    } else {
        const unsigned word = take_word();
        if (word & CTL_GONE) {
            plane_leaves(this);
            return false;
        }
        apply_controls(word);
    }

    if (state == PLANE_CRASHED && counter <= 0)
        clear_wreck();
    return Plane::update();
}

// While the wreck waits for the round to end, every frame takes a life.
void Piloted_plane::clear_wreck()
{
    if (!unlimited_lives)
        --lives;
    if (outcome == OUTCOME_WON) {
        respawn();
        plane_wins(this);  // the reset took the winner's values
    } else if (fuel() > QUIT_FUEL && (game_mode == MODE_NETWORK || lives > 0)) {
        respawn();
    } else if (outcome == OUTCOME_NONE) {
        plane_loses(this);
    }
}

void Piloted_plane::respawn()
{
    reset();
    take_carried_score();
}

void Piloted_plane::apply_controls(unsigned word)
{
    turn = 0;
    bomb_request = false;
    firing = false;
    if (state == PLANE_CRASHED)
        return;
    bool quit = false;
    if (state != PLANE_FALLING) {
        if (outcome == OUTCOME_LOST) {
            // A beaten player is flown home and has no say any more.
            fly_home();
            return;
        }
        if (outcome == OUTCOME_WON)
            return;
        quit = take_quit_and_home(word);
    }
    take_flight_bits(word);
    take_own_bits(word, quit);
    if (homing)
        fly_home();
}

void Piloted_plane::take_own_bits(unsigned, bool) {}
