/*
 * Finds touching objects pixel by pixel, then tells both sides of each contact. detect_collisions
 * sorts a snapshot of the world by left edge, narrows pairs by bounding box and confirms them with
 * masks, adding ground contacts for planes and bombs. Handling waits until the scan is finished,
 * so one collision's effects cannot change which others are found. Positions name the top left
 * corner, with y growing upwards.
 */
#include "world/collisions.h"

#include <algorithm>
#include <vector>

#include "world/bomb.h"
#include "world/clock.h"
#include "world/ground.h"
#include "world/plane.h"
#include "world/target.h"

int32_t jolt_x = 2;
int32_t jolt_y = 1;

namespace {

struct Contact {
    Object* first;   // the higher of the two
    Object* second;  // null: first touched the ground
};

int row_bytes(const Object* obj) { return (obj->width + 7) / 8; }

bool mask_bit(const Object* obj, int row, int column)
{
    const Collision_mask byte = obj->mask[row * row_bytes(obj) + column / 8];
    return (byte >> (column % 8)) & 1;
}

// Bits first..first+count-1 of one mask row, lowest bit the leftmost column.
uint64_t row_bits(const Object* obj, int row, int first, int count)
{
    const Collision_mask* bytes = obj->mask + row * row_bytes(obj);
    const int first_byte = first / 8;
    const int last_byte = (first + count - 1) / 8;
    uint64_t bits = 0;
    // With first 5 and count 8, bytes 0 and 1 are joined, then shifted down by 5. Counts up to 56
    // need at most 7 + 56 = 63 bits, which fit the 64-bit word.
    for (int j = first_byte; j <= last_byte; ++j)
        bits |= static_cast<uint64_t>(bytes[j]) << (8 * (j - first_byte));
    bits >>= first % 8;
    return count >= 64 ? bits : bits & ((uint64_t{1} << count) - 1);
}

// Splicing moves the nodes and leaves the child list empty, so nothing is added twice.
void hand_children_to_world(Object* obj) { world_objects.splice(world_objects.end(), obj->children); }

// Only planes and bombs meet the ground here, and only when low enough.
bool low_enough_for_ground(const Object* obj)
{
    const int xw = obj->x.whole;
    if (dynamic_cast<const Plane*>(obj))
        return obj->y.whole < ground_at(xw + 8) + 24;
    if (dynamic_cast<const Bomb*>(obj))
        return obj->y.whole < ground_at(xw + 4) + 12;
    return false;
}

}  // namespace

// At equal x a target comes before other kinds; the stable sort keeps world order for the
// remaining ties.
bool collision_order(const Object* a, const Object* b)
{
    if (a->x.whole != b->x.whole)
        return a->x.whole < b->x.whole;
    return dynamic_cast<const Target*>(a) && !dynamic_cast<const Target*>(b);
}

bool masks_overlap(const Object* a, const Object* b)
{
    const int ax = a->x.whole, ay = a->y.whole, bx = b->x.whole, by = b->y.whole;
    const int left = std::max(ax, bx);
    // For a at x 10 and 16 wide, b at 20 and 8 wide, the shared columns are 20 to 25.
    const int right = std::min(ax + a->width, bx + b->width) - 1;
    const int bottom = std::max(ay - a->height, by - b->height) + 1;
    const int top = std::min(ay, by);
    const int count = right - left + 1;
    if (count <= 0 || bottom > top)
        return false;
    for (int alt = top; alt >= bottom; --alt) {
        if (count <= 56) {
            // A row of the overlap at a time, each mask's bits shifted into line.
            if (row_bits(a, ay - alt, left - ax, count) & row_bits(b, by - alt, left - bx, count))
                return true;
            continue;
        }
        for (int col = left; col <= right; ++col)
            if (mask_bit(a, ay - alt, col - ax) && mask_bit(b, by - alt, col - bx))
                return true;
    }
    return false;
}

bool hits_ground(const Object* obj)
{
    for (int k = 0; k < obj->width; ++k) {
        const int col = obj->x.whole + k;
        // Past the field's ends there is no ground to touch.
        if (col < 0 || col >= FIELD_WIDTH)
            continue;
        // d is the mask row level with the ground: top 50 over ground 45 checks row 5. Negative
        // means the top is already below ground.
        const int d = obj->y.whole - ground[col];
        if (d < 0)
            return true;
        if (d < obj->height && mask_bit(obj, d, k))
            return true;
    }
    return false;
}

void detect_collisions()
{
    std::vector<Object*> sorted(world_objects.begin(), world_objects.end());
    std::stable_sort(sorted.begin(), sorted.end(), collision_order);

    const bool odd = frame_counter % 2 != 0;
    jolt_x = odd ? -2 : 2;
    jolt_y = odd ? -1 : 1;

    std::vector<Contact> contacts;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        Object* a = sorted[i];
        // Objects without a mask take no part, not even with the ground.
        if (!a->mask)
            continue;
        const int a_right = a->x.whole + a->width - 1;
        const int a_bottom = a->y.whole - a->height + 1;
        for (std::size_t j = i + 1; j < sorted.size(); ++j) {
            Object* b = sorted[j];
            // Left edges never decrease from here on, so no later object can reach a.
            if (b->x.whole > a_right)
                break;
            if (!b->mask)
                continue;
            const int b_bottom = b->y.whole - b->height + 1;
            if (b->y.whole < a_bottom || b_bottom > a->y.whole)
                continue;
            if (!masks_overlap(a, b))
                continue;
            // The higher object is told first; equal heights keep the sorted order.
            if (b->y.whole > a->y.whole)
                contacts.push_back({b, a});
            else
                contacts.push_back({a, b});
        }
        if (low_enough_for_ground(a) && hits_ground(a))
            contacts.push_back({a, nullptr});
    }

    // An object in several contacts is told once for each. Contacts hold plain pointers, so
    // collide must not delete either object.
    for (const Contact& c : contacts) {
        c.first->collide(c.second);
        hand_children_to_world(c.first);
        if (c.second) {
            c.second->collide(c.first);
            hand_children_to_world(c.second);
        }
    }
}
