// A plane's flight per frame and its reactions to contacts.
#include <algorithm>

#include "world/bird.h"
#include "world/bomb.h"
#include "world/bullet.h"
#include "world/clock.h"
#include "world/collisions.h"
#include "world/flock.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/masks.h"
#include "world/ox.h"
#include "world/plane.h"
#include "world/playerplane.h"
#include "world/round_state.h"
#include "world/rules.h"
#include "world/smoke.h"
#include "world/world_link.h"

namespace {
// Climbing slows the plane, diving speeds it up.
constexpr int8_t heading_speed[16] = {0, -1, -2, -3, -4, -3, -2, -1, 0, 1, 2, 3, 4, 3, 2, 1};

constexpr int STALL_HEADING = 12;  // nose straight down: the only way out of a stall
constexpr int TUMBLE_FRAMES = 6;
constexpr int FALL_STEP = 10;
constexpr int FASTEST_SINK = -10;
constexpr int BOMB_SPACING = 10;
// Whole-number fly-off frames; the index past them has no picture.
constexpr int FLY_OFF_FRAMES = 4;

void toward_zero(int32_t& v)
{
    if (v > 0)
        --v;
    else if (v < 0)
        ++v;
}

bool in_damaged_state(Plane_state s) { return s == PLANE_DAMAGED || s == PLANE_DAMAGED_STALLED; }
}  // namespace

bool Plane::on_radar() { return true; }

// Falling runs on counter: it loses 2 a frame, so a step of 10 lasts five frames. While the plane
// sinks with sideways motion, turn alters that rate: pulling up when upright loses only 1 a frame
// and lasts ten, pushing down loses 3 and lasts four.
void Plane::fall()
{
    const int dy0 = dy.whole;
    counter -= 2;
    if (dy0 < 0 && dx.whole != 0) {
        // Pulling up while upright for the motion stretches the fall steps.
        const bool upright = (dx.whole > 0 && !flipped) || (dx.whole < 0 && flipped);
        counter += upright ? turn : -turn;
    }
    if (counter <= 0) {
        // While sinking, each step wears off one unit of sideways speed; once that is gone, the
        // plane flips over instead.
        if (dy0 < 0) {
            if (dx.whole != 0)
                toward_zero(dx.whole);
            else
                flipped = !flipped;
        }
        if (dy0 > FASTEST_SINK)
            dy.whole = dy0 - 1;
        counter = FALL_STEP;
    }
    heading = 2 * motion_direction();
    if (dy.whole <= 0)
        start_slide(KIND_PLANE_FALL);
}

void Plane::choose_picture()
{
    const int t = side();
    if (outcome == OUTCOME_WON) {
        // Integer division holds each fly-off frame for 18 counts: a timer of 71 gives frame 3,
        // and 72 gives 4, which has no picture.
        const int frame = outcome_timer / 18;
        sprite = world_link().find_sprite(SPRITE_FINA, t, frame, 0, 0);
        // A winner that is not counting down shows no picture; it keeps the
        // shape of an upright falling plane.
        mask = frame >= 0 && frame < FLY_OFF_FRAMES ? fly_off_masks[frame] : falling_masks[0];
    } else if (state == PLANE_FALLING && dx.whole == 0 && dy.whole < 0) {
        sprite = world_link().find_sprite(SPRITE_FALL, t, flipped, 0, 0);
        mask = falling_masks[flipped ? 1 : 0];
    } else {
        const int h = heading & 15;
        sprite = world_link().find_sprite(SPRITE_PLAN, t, flipped, h, frame_counter % 2);
        mask = flipped ? plane_inverted_masks[h] : plane_masks[h];
    }
}

bool Plane::update()
{
    take_jolt();
    // A fall or a stall begun part-way starts the flight step over.
    while (!flight_step()) {}
    end_frame();
    return true;
}

void Plane::take_jolt()
{
    if (jolted) {
        dx.whole = jolt_dx;
        dy.whole = jolt_dy;
        jolted = false;
    }
}

// Returning false asks update for another pass in the same frame, because the new state needs
// other handling. The second pass ends the loop: a fall returns early, and change_course starts no
// stall for a plane already stalled.
bool Plane::flight_step()
{
    if (state == PLANE_CRASHED || state == PLANE_FALLING) {
        if (state == PLANE_CRASHED)
            --counter;
        else
            fall();
        return true;
    }
    const bool stalled = check_stall();
    // Past this point come fuel, steering and weapons, so a winner or a drifting plane uses none
    // of them.
    if (outcome == OUTCOME_WON || others_drift())
        return true;
    // A parked plane with an empty tank must not fall, since end_frame refuels it.
    if (fuel() <= 0 && !on_ground) {
        start_fall();
        award_opponents(50);
        return false;
    }
    if (!change_course(stalled))
        return false;
    if (stalled)
        tumble();
    fire_and_bomb();
    if (!unlimited_fuel)
        burn_fuel();
    if (speed != 0)
        on_ground = false;
    return true;
}

bool Plane::check_stall()
{
    if (state == PLANE_STALLED || state == PLANE_DAMAGED_STALLED) {
        // Recovery needs both the nose straight down and enough speed; start_stall sets speed to
        // 0, and change_course then adds at most 1 on each fourth frame.
        if (heading == STALL_HEADING && speed >= min_speed) {
            state = state == PLANE_STALLED ? PLANE_FLYING : PLANE_DAMAGED;
            return false;
        }
        return true;
    }
    if (y.whole > CEILING - 1) {
        if (game_mode == MODE_NOVICE) {
            heading = STALL_HEADING;
            return false;
        }
        start_stall();
        return true;
    }
    return false;
}

bool Plane::others_drift() const
{
    // Once the single player has won under the standard rules, everybody else drifts.
    Playerplane* player = player_plane;
    const bool player_won = player && player->outcome == OUTCOME_WON;
    return game_mode != MODE_NETWORK && !special_edition() && player_won;
}

bool Plane::change_course(bool stalled)
{
    int h = heading & 15;
    int s = speed;
    bool changed = false;
    if (turn != 0) {
        h = (flipped ? h - turn : h + turn) & 15;
        changed = true;
    }
    if (frame_counter % 4 == 0) {
        // Below min_speed a plane keeps slowing whatever its heading, until it stalls at 0.
        // Climbing straight up at throttle 0 leads there: the goal is min_speed - 4, and the first
        // step below min_speed brings the plane into this branch.
        if (!stalled && s < min_speed && game_mode != MODE_NOVICE) {
            --s;
            changed = true;
        } else {
            const int goal = min_speed + throttle + heading_speed[h];
            if (s != goal) {
                s += s < goal ? 1 : -1;
                changed = true;
            }
        }
    }
    if (!changed)
        return true;
    // On the ground the speed worked out above is dropped. Throttle without turn takes effect only
    // on a fourth frame, because nothing else sets changed.
    if (on_ground) {
        // Take-off is at once at the lowest flying speed.
        s = throttle != 0 || turn != 0 ? min_speed : 0;
    } else if (s <= 0 && !stalled) {
        if (game_mode != MODE_NOVICE) {
            start_stall();
            return false;
        }
        s = 1;
    }
    speed = s;
    heading = h;
    if (stalled) {
        dx = Fixed(0);
        dy = Fixed(-s);
    } else {
        set_velocity(s, h);
    }
    return true;
}

void Plane::tumble()
{
    if (--counter <= 0) {
        flipped = !flipped;
        // Mirrors the nose about the vertical: 14 becomes 10, then 14 again. Tumbling by itself
        // thus never reaches 12, so the plane has to be steered there.
        heading = (8 - heading) & 15;
        counter = TUMBLE_FRAMES;
    }
}

void Plane::fire_and_bomb()
{
    if (firing && ammo >= 1) {
        const int v = level + speed + 10;
        // Adding 4 of the 16 headings is a quarter turn, which makes the sine table give the
        // cosine.
        const Fixed bdx = fixed_from_product(v * sine_table[(heading + 4) & 15]);
        const Fixed bdy = fixed_from_product(v * sine_table[heading & 15]);
        add_object(children, new Bullet(this, bdx, bdy));
        if (!unlimited_ammo)
            --ammo;
    }
    if (bomb_request && bomb_delay == 0 && bombs >= 1) {
        add_object(children, new Bomb(this));
        if (!unlimited_bombs)
            --bombs;
        // end_frame takes the first count off in this same frame, so the next bomb can drop ten
        // frames from now.
        bomb_delay = BOMB_SPACING;
    }
}

void Plane::end_frame()
{
    choose_picture();
    move();
    x.whole = std::clamp(x.whole, 0, FIELD_WIDTH - width);
    if (bomb_delay > 0)
        --bomb_delay;
    if (on_ground && state == PLANE_FLYING)
        refuel();
    if (state == PLANE_FALLING || in_damaged_state(state))
        add_object(children, new Smoke(this));
}

void Plane::destroy_in_collision(Object* other)
{
    const bool lead = state == PLANE_FLYING || state == PLANE_DAMAGED;
    explode(explosion_power(), 6, lead, true);
    if (Plane* plane = dynamic_cast<Plane*>(other)) {
        // Each of the two planes flips the shared push once, so they part.
        jolt_x = -jolt_x;
        // The push is added to the mean of both velocities: 4 and 2 give 3. It is stored for
        // take_jolt rather than written to dx, so that the other plane's collide can still read
        // this one's old speed.
        jolt_dx = ((plane->dx.whole + dx.whole) >> 1) + jolt_x;
        jolt_y = -jolt_y;
        jolt_dy = ((plane->dy.whole + dy.whole) >> 1) + jolt_y;
        jolted = true;
    }
    start_fall();
    award_opponents(50);
}

void Plane::collide(Object* other)
{
    if (state == PLANE_CRASHED || outcome == OUTCOME_WON)
        return;
    if (dynamic_cast<Smoke*>(other))
        return;
    if (dynamic_cast<Bird*>(other) && on_ground)
        return;
    // A null other is the ground. A plane already falling gave the opponents their 50 when the
    // fall began, so it is not scored twice.
    if (!other) {
        bool lead = false;
        if (state == PLANE_FALLING) {
            stop_slide();
        } else {
            award_opponents(50);
            lead = state == PLANE_FLYING || state == PLANE_DAMAGED;
        }
        explode(explosion_power(), 6, lead, true);
        make_crater();
        crash();
        return;
    }
    if (state == PLANE_FALLING)
        return;
    const bool bullet = dynamic_cast<Bullet*>(other) != nullptr;
    // Under the standard rules one bullet brings a plane down. Under the special edition's, a
    // bullet or animal first damages it, and the next such hit starts the fall.
    if (!special_edition()) {
        if (bullet) {
            start_fall();
            award_opponents(50);
            return;
        }
    } else if (bullet || dynamic_cast<Bird*>(other) || dynamic_cast<Ox*>(other) ||
               dynamic_cast<Flock*>(other)) {
        if (state == PLANE_FLYING)
            state = PLANE_DAMAGED;
        else if (state == PLANE_STALLED)
            state = PLANE_DAMAGED_STALLED;
        else {
            start_fall();
            award_opponents(50);
        }
        return;
    }
    destroy_in_collision(other);
}

// Only the first match sounds, so firing drowns out the engine and the fall. The last branch is
// left with stalled and damaged planes.
void Plane::make_sound()
{
    if (firing)
        world_link().request_sound(KIND_SHOT, 0, this);
    else if (state == PLANE_FALLING)
        world_link().request_sound(dy.whole < 0 ? KIND_PLANE_FALL : KIND_SPUTTER,
                                   dy.whole < 0 ? y.whole : 0, this);
    else if (state == PLANE_FLYING)
        world_link().request_sound(KIND_ENGINE, -speed, this);
    else if (state != PLANE_CRASHED)
        world_link().request_sound(KIND_SPUTTER, 0, this);
}
