#include "world/collisions.h"

#include <vector>

#include "world/clock.h"
#include "world/collision_sweep.h"
#include "world/ground.h"
#include "world/object.h"

int32_t jolt_x = 2;
int32_t jolt_y = 1;
Contact_totals contact_totals;

namespace {

struct Contact {
    Object* first;   // the higher of the two
    Object* second;  // null: first touched the ground
};

void hand_children_to_world(Object* obj)
{
    world_objects.splice(world_objects.end(), obj->children);
}

void react(const std::vector<Contact>& contacts)
{
    for (const Contact& c : contacts) {
        ++(c.second ? contact_totals.between_objects : contact_totals.with_ground);
        c.first->collide(c.second);
        hand_children_to_world(c.first);
        if (c.second) {
            c.second->collide(c.first);
            hand_children_to_world(c.second);
        }
    }
}

// Only planes and bombs meet the ground here, and only when low enough.
bool low_enough_for_ground(const Collision_box& b)
{
    if (b.traits & TRAIT_PLANE)
        return b.top() < ground_at(b.left() + 8) + 24;
    if (b.traits & TRAIT_BOMB)
        return b.top() < ground_at(b.left() + 4) + 12;
    return false;
}

}  // namespace

bool collision_order(const Object* a, const Object* b)
{
    if (a->x.whole != b->x.whole)
        return a->x.whole < b->x.whole;
    return a->is(TRAIT_TARGET) && !b->is(TRAIT_TARGET);
}

bool masks_overlap(const Object* a, const Object* b)
{
    return shapes_overlap(shape_of(a), shape_of(b));
}

bool hits_ground(const Object* obj)
{
    for (int k = 0; k < obj->width; ++k) {
        const int col = obj->x.whole + k;
        // Past the field's ends there is no ground to touch.
        if (col < 0 || col >= FIELD_WIDTH)
            continue;
        const int d = obj->y.whole - ground[col];
        if (d < 0)
            return true;
        if (d < obj->height && mask_bit(shape_of(obj), d, k))
            return true;
    }
    return false;
}

void detect_collisions()
{
    const std::vector<Collision_box>& boxes = sorted_boxes();

    const bool odd = frame_counter % 2 != 0;
    jolt_x = odd ? -2 : 2;
    jolt_y = odd ? -1 : 1;

    // Every pair in the order a sweep along x alone finds them, but each
    // object looks only at the heights it can reach: fragments of one burst
    // share their target's columns and would otherwise all meet each other.
    Height_bands bands(boxes);
    std::vector<Contact> contacts;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].masked())
            continue;
        Object* a = boxes[i].obj;
        bands.gather(i, column_end(boxes, i), near);
        for (std::size_t j : near) {
            Object* b = boxes[j].obj;
            if (!shapes_overlap(boxes[i].shape, boxes[j].shape))
                continue;
            if (b->y.whole > a->y.whole)
                contacts.push_back({b, a});
            else
                contacts.push_back({a, b});
        }
        if (low_enough_for_ground(boxes[i]) && hits_ground(a))
            contacts.push_back({a, nullptr});
    }
    react(contacts);
}
