/*
 * Holds the state that planes share and the operations that change it: parking at home, reading a
 * control word, refilling supplies, and entering a stall, fall or crash. The control steps only
 * record intentions such as turn, firing and bomb_request, which the flight step acts on later in
 * the frame. A stall, fall or crash sets state together with the counter that the new state runs
 * on.
 */
#include "world/plane.h"

#include <algorithm>
#include <cstdlib>

#include "world/clock.h"
#include "world/control_word.h"
#include "world/ground.h"
#include "world/rules.h"
#include "world/world_link.h"

Plane::Plane(int home_x0, int colour0, bool faces_left0, bool unlimited_fuel0, bool unlimited_ammo0,
             bool unlimited_bombs0)
    : home_x(home_x0), faces_left(faces_left0), unlimited_fuel(unlimited_fuel0),
      unlimited_ammo(unlimited_ammo0), unlimited_bombs(unlimited_bombs0)
{
    traits |= TRAIT_PLANE;
    outcome_timer = 1;
    // The qualified call parks the plane while state is still PLANE_FLYING, so reset skips rearm
    // and the supplies are filled below.
    Plane::reset();
    ammo = FULL_AMMO;
    bombs = FULL_BOMBS;
    fuel() = FULL_FUEL;
    score = 0;
    outcome = OUTCOME_NONE;
    colour = colour0;
    home_y = y.whole;
}

int Plane::side() const { return colour == colour_team1 ? 0 : 1; }

bool Plane::within_home(int reach) const
{
    return std::abs(x.whole - home_x) <= reach && std::abs(y.whole - home_y) <= reach;
}

void Plane::reset()
{
    x = Fixed(home_x);
    y = Fixed(0);
    // Park on the highest of the 21 columns under the plane; homes lie well
    // inside the field, the clamp only guards odd callers.
    for (int k = home_x; k <= home_x + 20; ++k)
        y.whole = std::max(y.whole, ground_at(k));
    y.whole += 13;
    bomb_delay = 0;
    counter = 0;
    throttle = 0;
    turn = 0;
    speed = 0;
    set_velocity(0, 0);
    // Facing left, the plane flies inverted so that it looks upright.
    flipped = faces_left;
    heading = faces_left ? 8 : 0;
    firing = bomb_request = homing = false;
    width = height = 16;
    on_ground = true;
    // Only a wreck gets full supplies at once; a plane reset in another state keeps what it has
    // left.
    if (state == PLANE_CRASHED)
        rearm();
    state = PLANE_FLYING;
    jolted = false;
}

void Plane::respawn() { reset(); }

void Plane::apply_steering_bits(unsigned word)
{
    const bool damaged = state == PLANE_DAMAGED || state == PLANE_DAMAGED_STALLED;
    // A damaged plane answers stick and throttle on odd frames only.
    if (damaged && frame_counter % 2 == 0)
        return;
    if (word & CTL_PULL_UP) {
        turn += 1;
        homing = false;
    }
    if (word & CTL_PUSH_DOWN) {
        turn -= 1;
        homing = false;
    }
    if (word & CTL_FLIP) {
        flipped = !flipped;
        homing = false;
    }
    if (word & CTL_THROTTLE_DOWN) {
        if (throttle != 0)
            --throttle;
        homing = false;
    }
    if (word & CTL_THROTTLE_UP) {
        // Throttle stays within 0 to 4: 3 still rises to 4, and 4 stays.
        if (throttle <= 3)
            ++throttle;
        homing = false;
    }
}

bool Plane::take_quit_and_home(unsigned word)
{
    const bool quit = word & CTL_QUIT;
    if (quit) {
        fuel() = QUIT_FUEL;
        homing = false;
        // A parked quitter becomes a wreck with counter 0, so Piloted_plane::update clears it in
        // the same frame. In the air the negative fuel starts a fall in the flight step instead.
        if (on_ground) {
            state = PLANE_CRASHED;
            counter = 0;
        }
    }
    if ((word & CTL_HOME) && (state == PLANE_FLYING || state == PLANE_DAMAGED))
        homing = true;
    return quit;
}

void Plane::take_flight_bits(unsigned word)
{
    apply_steering_bits(word);
    if (word & CTL_FIRE)
        firing = true;
    if (word & CTL_BOMB)
        bomb_request = true;
}

bool Plane::refill_step(int32_t& value, int32_t full)
{
    if (value == full)
        return false;
    bool grew;
    // Large stores grow by a hundredth per call, so 9000 fuel gains 90 and 200 ammo gains 2.
    // Bombs, at 5, would gain 0 by that division and get one on every twentieth frame instead.
    if (full > 19) {
        value += full / 100;
        grew = true;
    } else {
        grew = frame_counter % 20 == 0;
        if (grew)
            value += 1;
    }
    if (value > full)
        value = full;
    return grew;
}

void Plane::refuel()
{
    refill_step(fuel(), FULL_FUEL);
    refill_step(ammo, FULL_AMMO);
    refill_step(bombs, FULL_BOMBS);
}

void Plane::burn_fuel() { fuel() -= speed; }

void Plane::rearm()
{
    ammo = FULL_AMMO;
    bombs = FULL_BOMBS;
    fuel() = FULL_FUEL;
}

void Plane::start_stall()
{
    dx = dy = Fixed(0);
    flipped = false;
    heading = 14;
    speed = 0;
    counter = 6;
    state = state == PLANE_DAMAGED ? PLANE_DAMAGED_STALLED : PLANE_STALLED;
    on_ground = false;
}

void Plane::start_fall()
{
    dx.fraction = 0;
    dy.fraction = 0;
    counter = 10;
    state = PLANE_FALLING;
    on_ground = false;
}

void Plane::crash()
{
    // The nose tips down by two of the 16 headings, to the side the plane was moving: heading 0
    // becomes 14, and heading 8 moving left becomes 10.
    heading = (dx.whole < 0 ? heading + 2 : heading - 2) & 15;
    dx = dy = Fixed(0);
    on_ground = false;
    state = PLANE_CRASHED;
    speed = 0;
    counter = 10;
    // Under the -D rules a wreck near its own base waits longer.
    if (special_edition() && within_home(31))
        counter = 20;
}

int weave_now() { return frame_counter % 32 < 16 ? 16 : 0; }
