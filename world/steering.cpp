// Automatic flight: homing, the one-frame look-ahead and the firing solution.
#include <algorithm>
#include <cstdlib>

#include "world/rules.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/ox.h"
#include "world/plane.h"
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
    if ((state == PLANE_STALLED || state == PLANE_DAMAGED_STALLED) && heading != STALL_HEADING) {
        turn = -1;
        if (special_edition())
            throttle = 4;
        return;
    }

    const int d = x.whole - gx;
    const int near_limit = special_edition() ? 160 : 200;
    if (std::abs(d) > near_limit) {
        const bool toward = dx.whole != 0 && ((dx.whole < 0 && d >= 0) || (dx.whole > 0 && d < 0));
        if (toward) {
            if (counter == CRUISE_NONE)
                counter = y.whole >= 151 ? CRUISE_DESCEND : CRUISE_CLIMB;
            steer_to(x.whole, counter == CRUISE_CLIMB ? y.whole + 25 : y.whole - 25, nullptr, true,
                     weave);
        } else {
            counter = CRUISE_NONE;
            steer_to(d >= 0 ? x.whole - 150 : x.whole + 150, std::min(y.whole + 100, 150 - weave),
                     nullptr, true, weave);
        }
        return;
    }

    if (!detour)
        counter = CRUISE_NONE;

    // Close to the goal the plane is pulled the last units onto it.
    if (speed != 0) {
        const int e = y.whole - gy;
        if (e != 0 && std::abs(e) <= 5)
            y.whole += e < 0 ? 1 : -1;
        else if (d != 0 && std::abs(d) <= 5)
            x.whole += d < 0 ? 1 : -1;
    }

    Plane trial(*this);
    const int s = std::max(min_speed, std::min(speed + 1, max_speed));
    Trial trials[3];
    for (int i = 0; i < 3; ++i) {
        trial = *this;
        const int t = steer_turns[i];
        const int h = (flipped ? heading - t : heading + t) & 15;
        trial.set_velocity(s, h);
        trial.move();
        const int tx = trial.x.whole, ty = trial.y.whole;
        trials[i].metric = range_metric(tx, ty, gx, gy);
        // The column under the trial's middle may lie past the field's ends.
        trials[i].clearance = ty - initial_ground_at(tx + 8);
        trials[i].blocked = blocked_at(tx, ty, trials[i].clearance);
    }
    trial = *this;

    if (target && firing_solution(target, trial))
        firing = true;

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

    if (speed < min_speed)
        throttle = 4;
    if (choice < 0) {
        if (throttle != 0)
            --throttle;
        choice = 0;
        for (int i = 1; i < 3; ++i)
            if (trials[i].clearance > trials[choice].clearance)
                choice = i;
    } else if (throttle <= 3) {
        ++throttle;
    }

    turn = steer_turns[choice];
    if (turn == 0 && speed != 0)
        flipped = dx.whole < 0;
}

bool Plane::blocked_at(int bx, int by, int clearance)
{
    if (clearance > 50)
        return false;
    if (clearance < (special_edition() ? 22 : 20))
        return true;
    for (Object* obj : world_objects) {
        bool intact;
        if (const Target* t = dynamic_cast<const Target*>(obj))
            intact = !t->destroyed;
        else if (const Ox* ox = special_edition() ? dynamic_cast<const Ox*>(obj) : nullptr)
            intact = !ox->dead;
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
    const Plane* plane = dynamic_cast<const Plane*>(target);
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
