/*
 * Levels a patch of ground under a target, lets it shoot at enemy planes, and turns hits into
 * damage, wreckage and score. update picks a plane and fires ahead of it, then lets the damage
 * decay; collide adds damage and hands over to destroy when it is too much. The flags firing and
 * shot_unplayed carry a shot from fire_at to make_sound, which must run before the next update
 * clears firing.
 */
#include "world/target.h"

#include <algorithm>
#include <cstdlib>

#include "world/bird.h"
#include "world/bullet.h"
#include "world/clock.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/masks.h"
#include "world/outcome.h"
#include "world/plane.h"
#include "world/rules.h"
#include "world/smoke.h"
#include "world/world_link.h"

namespace {
// Keeps a target's top below the ceiling.
constexpr int HIGHEST_PATCH = 183;
}  // namespace

int aim_distance(int x1, int y1, int x2, int y2)
{
    const int a = std::abs(x1 - x2);
    int b = std::abs(y1 - y2);
    // Height counts half as much again under the -D rules: a gap of 67 becomes 100 and passes, 68
    // becomes 102 and fails.
    if (special_edition())
        b += b >> 1;
    if (a > 100 || b > 100)
        return -1;
    // Gaps of 80 and 40 give 90 under the standard rules; under the others 40 has grown to 60,
    // giving 100.
    return (7 * std::max(a, b) + 4 * std::min(a, b)) >> 3;
}

Target::Target(int x0, int colour0, int kind0) : kind(kind0 & 3)
{
    traits |= TRAIT_TARGET;
    x = Fixed(x0);
    colour = colour0;
    // Level the patch the target stands on; columns off the field are left be.
    const int first = std::clamp(x0, 0, FIELD_WIDTH - 1);
    const int last = std::clamp(x0 + 15, 0, FIELD_WIDTH - 1);
    int lo = ground[first], hi = ground[first];
    for (int c = first; c <= last; ++c) {
        lo = std::min(lo, ground[c]);
        hi = std::max(hi, ground[c]);
    }
    // Halfway between the lowest and highest column: 40 and 61 give 50, so y becomes 66. The cap
    // keeps y at 199 or less.
    const int h = std::min((lo + hi) >> 1, HIGHEST_PATCH);
    for (int c = first; c <= last; ++c)
        ground[c] = h;
    y = Fixed(h + 16);
    dx = dy = Fixed(0);
    counter = 0;
    width = height = 16;
}

Plane* Target::plane_in_range() const
{
    // Level 0 never fires, and level 1 only on odd frames.
    if (level == 0 || destroyed || (level <= 1 && frame_counter % 2 == 0))
        return nullptr;
    // Outside network games the computer's planes are left alone.
    const bool computers_too = game_mode == MODE_NETWORK;
    for (Object* obj : world_objects) {
        if (!obj->is(TRAIT_PLANE) || (!computers_too && obj->is(TRAIT_COMPUTER_PLANE)))
            continue;
        Plane* plane = static_cast<Plane*>(obj);
        if (plane->state == PLANE_CRASHED || plane->state == PLANE_FALLING ||
            plane->colour == colour)
            continue;
        const int d = range_metric(x.whole, y.whole, plane->x.whole, plane->y.whole);
        if (0 < d && d < fire_range2)
            return plane;
    }
    return nullptr;
}

bool Target::update()
{
    firing = false;
    if (Plane* plane = plane_in_range())
        fire_at(plane);
    counter = std::max(counter - 1, 0);
    const int side = colour == colour_team1 ? 0 : 1;
    if (destroyed) {
        sprite = world_link().find_sprite(SPRITE_DEBR, side, 0, 0, 0);
        mask = target_masks[4];
    } else {
        sprite = world_link().find_sprite(SPRITE_TARG, side, kind, (frame_counter / 2) % 4, 0);
        mask = target_masks[kind];
    }
    return true;
}

void Target::fire_at(Object* plane)
{
    firing = true;
    const int ax = plane->x.whole + 4 * plane->dx.whole;
    const int ay = plane->y.whole + 4 * plane->dy.whole;
    const int dist = aim_distance(ax, ay, x.whole, y.whole);
    // Zero would divide by zero below, and -1 means the aim point, four frames ahead of the plane,
    // is too far off.
    if (dist <= 0)
        return;
    const int s = level + 10;
    // Multiplying before dividing keeps the precision: at level 1, an offset of 80 at distance 90
    // gives 80 * 11 / 90 = 9.
    const int vx = (ax - x.whole) * s / dist;
    const int vy = (ay - y.whole) * s / dist;
    add_object(children, new Bullet(this, Fixed(vx), Fixed(vy)));
    shot_unplayed = !(world_link().is_visible(this) && world_link().play_one_shot(2, KIND_SHOT, 0));
}

bool Target::on_radar() { return !destroyed; }

void Target::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Smoke*>(other))
        return;
    if (destroyed || dynamic_cast<Frag*>(other))
        return;
    if (dynamic_cast<Bullet*>(other)) {
        counter += 10;
        // At level 1 this is 20: two bullets with no decay between them wreck it under the
        // standard rules, but not under the others, which need more than 20.
        const int threshold = 10 * level + 10;
        const bool wrecked = special_edition() ? counter > threshold : counter >= threshold;
        if (!wrecked)
            return;
    }
    destroy();
}

void Target::destroy()
{
    // Set before the scan below, so this target no longer counts as standing; it also makes
    // collide ignore later hits, so the award is paid once.
    destroyed = 1;
    const bool heard =
        world_link().is_visible(this) && world_link().play_one_shot(1, KIND_FRAGMENTS, 0);
    if (kind == 2)
        explode(special_edition() ? min_speed : max_speed, 1, false, !heard);
    else
        explode(explosion_power(), 2, false, !heard);
    award_opponents(kind == 2 ? 200 : 100);
    for (const Object* obj : world_objects) {
        if (!obj->is(TRAIT_TARGET))
            continue;
        const Target* t = static_cast<const Target*>(obj);
        if (t->colour == colour && !t->destroyed)
            return;
    }
    side_defeated(colour);
}

void Target::make_sound()
{
    if (firing && shot_unplayed)
        world_link().request_sound(KIND_SHOT, 0, this);
}
