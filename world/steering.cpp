// Automatic flight: homing, the one-frame look-ahead and the firing solution.
#include <algorithm>
#include <cstdlib>

#include "world/ground.h"
#include "world/level.h"
#include "world/ox.h"
#include "world/plane.h"
#include "world/rules.h"
#include "world/target.h"

namespace {
// The turns tried, in order of preference on ties.
constexpr int steer_turns[3] = {0, -1, 1};

constexpr int STALL_HEADING = 12;
constexpr int CRUISE_NONE = 0;
constexpr int CRUISE_CLIMB = 1;
constexpr int CRUISE_DESCEND = 2;

struct Trial {
    int metric;
    int clearance;
    bool blocked;
};

// Moves a fixed-point position by a velocity the way Object::move does.
struct Point {
    Fixed x, y, dx, dy;
    void step()
    {
        x += dx;
        y += dy;
    }
    void aim(int speed, int heading)
    {
        dx = fixed_from_product(speed * sine_table[(heading + 4) & 15]);
        dy = fixed_from_product(speed * sine_table[heading & 15]);
    }
};
// A stalled plane turns down the way it tumbles until it points to the ground.
bool recover_from_stall(Plane& p)
{
    if ((p.state != PLANE_STALLED && p.state != PLANE_DAMAGED_STALLED) ||
        p.heading == STALL_HEADING)
        return false;
    p.turn = -1;
    if (special_edition())
        p.throttle = 4;
    return true;
}

// Far from the goal: climb or descend toward it, or turn around below the weave.
void cruise_toward(Plane& p, int d, int weave)
{
    const int x = p.x.whole, y = p.y.whole, dx = p.dx.whole;
    const bool toward = dx != 0 && ((dx < 0 && d >= 0) || (dx > 0 && d < 0));
    if (toward) {
        if (p.counter == CRUISE_NONE)
            p.counter = y >= 151 ? CRUISE_DESCEND : CRUISE_CLIMB;
        p.steer_to(x, p.counter == CRUISE_CLIMB ? y + 25 : y - 25, nullptr, true, weave);
    } else {
        p.counter = CRUISE_NONE;
        p.steer_to(d >= 0 ? x - 150 : x + 150, std::min(y + 100, 150 - weave), nullptr, true,
                   weave);
    }
}

// Close to the goal the plane is pulled the last units onto it.
void pull_onto_goal(Plane& p, int gx, int gy)
{
    if (p.speed == 0)
        return;
    const int d = p.x.whole - gx;
    const int e = p.y.whole - gy;
    if (e != 0 && std::abs(e) <= 5)
        p.y.whole += e < 0 ? 1 : -1;
    else if (d != 0 && std::abs(d) <= 5)
        p.x.whole += d < 0 ? 1 : -1;
}

// Each turn tried one frame ahead: how near it brings the goal, how high
// above the ground it leaves the plane, and whether something is in the way.
void look_ahead(Plane& trial, const Plane& p, int gx, int gy, Trial trials[3])
{
    const int s = std::max(min_speed, std::min(p.speed + 1, max_speed));
    for (int i = 0; i < 3; ++i) {
        trial = p;
        const int t = steer_turns[i];
        const int h = (p.flipped ? p.heading - t : p.heading + t) & 15;
        trial.set_velocity(s, h);
        trial.move();
        const int tx = trial.x.whole, ty = trial.y.whole;
        trials[i].metric = range_metric(tx, ty, gx, gy);
        // The column under the trial's middle may lie past the field's ends.
        trials[i].clearance = ty - initial_ground_at(tx + 8);
        trials[i].blocked = Plane::blocked_at(tx, ty, trials[i].clearance);
    }
}

// The free turn nearest the goal; failing that, the free one furthest off;
// -1 when every turn is blocked.
int best_turn(const Trial trials[3])
{
    int choice = -1;
    for (int i = 0; i < 3; ++i) {
        const Trial& t = trials[i];
        if (t.blocked || t.metric < 0)
            continue;
        if (choice < 0 || t.metric < trials[choice].metric)
            choice = i;
    }
    if (choice < 0) {
        for (int i = 0; i < 3; ++i) {
            if (trials[i].blocked)
                continue;
            if (choice < 0 || trials[i].metric > trials[choice].metric)
                choice = i;
        }
    }
    return choice;
}

// Throttle up toward a free turn; with none, slow down and climb where
// the ground is furthest below.
void take_turn(Plane& p, int choice, const Trial trials[3])
{
    if (p.speed < min_speed)
        p.throttle = 4;
    if (choice < 0) {
        if (p.throttle != 0)
            --p.throttle;
        choice = 0;
        for (int i = 1; i < 3; ++i)
            if (trials[i].clearance > trials[choice].clearance)
                choice = i;
    } else if (p.throttle <= 3) {
        ++p.throttle;
    }
    p.turn = steer_turns[choice];
    if (p.turn == 0 && p.speed != 0)
        p.flipped = p.dx.whole < 0;
}
}  // namespace

void Plane::fly_home()
{
    if (on_ground)
        return;
    if (within_home(15)) {
        respawn();
        return;
    }
    steer_to(home_x, home_y, nullptr, false, weave_now());
}

void Plane::steer_to(int gx, int gy, Object* target, bool detour, int weave)
{
    if (recover_from_stall(*this))
        return;
    const int d = x.whole - gx;
    if (std::abs(d) > (special_edition() ? 160 : 200)) {
        cruise_toward(*this, d, weave);
        return;
    }
    if (!detour)
        counter = CRUISE_NONE;
    pull_onto_goal(*this, gx, gy);

    Plane trial(*this);
    Trial trials[3];
    look_ahead(trial, *this, gx, gy, trials);
    trial = *this;
    if (target && firing_solution(target, trial))
        firing = true;
    take_turn(*this, best_turn(trials), trials);
}

bool Plane::blocked_at(int bx, int by, int clearance)
{
    if (clearance > 50)
        return false;
    if (clearance < (special_edition() ? 22 : 20))
        return true;
    for (Object* obj : world_objects) {
        bool intact;
        if (obj->is(TRAIT_TARGET))
            intact = !static_cast<const Target*>(obj)->destroyed;
        else if (special_edition() && obj->is(TRAIT_OX))
            intact = !static_cast<const Ox*>(obj)->dead;
        else
            continue;
        const int ox_ = obj->x.whole;
        if (ox_ < bx - max_speed - 32 || ox_ >= bx + max_speed + 32)
            continue;
        if (ox_ < bx - 32)
            continue;
        if (ox_ > bx + 32)
            return false;
        if (by <= obj->y.whole + (intact ? 16 : 8))
            return true;
    }
    return false;
}

bool Plane::firing_solution(Object* target, const Plane& trial)
{
    Point bullet{trial.x, trial.y, Fixed(), Fixed()};
    bullet.x.whole += 8;
    bullet.y.whole -= 8;
    bullet.aim(trial.speed + 10, trial.heading);

    Point enemy{target->x, target->y, target->dx, target->dy};
    const Plane* plane = as_plane(target);
    const bool follow_turn = special_edition() && plane &&
                             (plane->state == PLANE_FLYING || plane->state == PLANE_DAMAGED) &&
                             plane->turn != 0;
    int heading = target->heading;
    const int furthest = special_edition() ? 22500 : 15625;

    for (int i = 0; i < 10; ++i) {
        bullet.step();
        if (follow_turn) {
            heading = (plane->flipped ? heading - plane->turn : heading + plane->turn) & 15;
            enemy.aim(plane->speed, heading);
        }
        enemy.step();
        const int bx = bullet.x.whole, by = bullet.y.whole;
        const int tx = enemy.x.whole, ty = enemy.y.whole;
        const int m = range_metric(bx, by, tx, ty);
        if (m < 0 || m > furthest)
            return false;
        if (tx <= bx && bx <= tx + 15 && ty - 15 <= by && by <= ty)
            return true;
    }
    return false;
}
