/*
 * Picks the nearest enemy and steers by it before the shared Plane::update() runs. Each update()
 * offers the world's eligible objects to consider_target(), which keeps the best one in target.
 * pursue() acts on it only when latency_phase is 0, then clears it, so one choice can draw on
 * several scans.
 */
#include "world/computerplane.h"

#include <algorithm>
#include <cstdlib>

#include "world/clock.h"
#include "world/rules.h"
#include "world/target.h"

Computerplane::Computerplane(int home_x0, int colour0, bool faces_left0, bool attack_anywhere0,
                             int zone_left0, int zone_right0, bool unlimited_fuel0,
                             bool unlimited_ammo0, bool unlimited_bombs0)
    : Plane(home_x0, colour0, faces_left0, unlimited_fuel0, unlimited_ammo0, unlimited_bombs0),
      attack_anywhere(attack_anywhere0), zone_left(zone_left0), zone_right(zone_right0)
{
    traits |= TRAIT_COMPUTER_PLANE;
    lives = lives_at_start = LIVES;
}

bool Computerplane::update()
{
    for (Object* obj : world_objects) {
        // Planes that are crashed, falling or already decided are passed over. Targets are
        // candidates only in a network game.
        if (Plane* plane = as_plane(obj)) {
            if (plane->state != PLANE_CRASHED && plane->state != PLANE_FALLING &&
                plane->outcome == OUTCOME_NONE)
                consider_target(plane);
        } else if (game_mode == MODE_NETWORK && obj->is(TRAIT_TARGET)) {
            Target* t = static_cast<Target*>(obj);
            if (!t->destroyed)
                consider_target(t);
        }
    }

    bomb_request = false;
    turn = 0;
    if (latency_phase == 0)
        firing = false;

    switch (state) {
    case PLANE_CRASHED:
        firing = false;
        if (counter <= 0 && outcome == OUTCOME_NONE)
            respawn();
        break;
    case PLANE_FALLING: firing = false; break;
    case PLANE_DAMAGED:
    case PLANE_DAMAGED_STALLED:
        // A damaged plane gets to steer on even frames only; on odd ones it keeps its earlier
        // course.
        if (frame_counter % 2 != 0)
            break;
        [[fallthrough]];
    case PLANE_FLYING:
    case PLANE_STALLED:
        if (outcome != OUTCOME_NONE)
            fly_home();
        else if (latency_phase == 0)
            pursue();
        break;
    }
    return Plane::update();
}

void Computerplane::consider_target(Object* q)
{
    if (q->colour == colour)
        return;
    if (!attack_anywhere && (q->x.whole < zone_left || q->x.whole > zone_right))
        return;
    Object* current = target.get();
    // Only horizontal distance counts, and a tie keeps the earlier choice: from x 1000, a target
    // at 1100 is not replaced by one at 900.
    if (current && std::abs(q->x.whole - x.whole) >= std::abs(current->x.whole - x.whole))
        return;
    target = q;
}

void Computerplane::pursue()
{
    if (Object* enemy = target.get())
        chase(enemy);
    else if (!on_ground)
        patrol();
    // Without this reset a near target would stay chosen after it crashed or left the zone.
    target = nullptr;
}

void Computerplane::chase(Object* t)
{
    const int w = weave_now();
    if (t->speed != 0) {
        // Aim 32 units behind the enemy along its heading.
        const int h = t->heading;
        // Heading 0 gives a = 32 and b = 0, heading 4 gives a = 0 and b = 32.
        const int a = (32 * sine_table[(h + 4) & 15]) >> 8;
        const int b = (32 * sine_table[h & 15]) >> 8;
        steer_to(t->x.whole - a, t->y.whole - b, t, false, w);
    } else {
        steer_to(t->x.whole, t->y.whole + 4, t, false, w);
    }
}

void Computerplane::patrol()
{
    const int w = weave_now();
    steer_to(std::clamp(home_x, 1000, 2000) + w, 150 - w / 2, nullptr, false, w);
}
