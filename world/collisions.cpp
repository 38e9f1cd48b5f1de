#include "world/collisions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/clock.h"
#include "world/ground.h"
#include "world/object.h"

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
    for (int j = first_byte; j <= last_byte; ++j)
        bits |= static_cast<uint64_t>(bytes[j]) << (8 * (j - first_byte));
    bits >>= first % 8;
    return count >= 64 ? bits : bits & ((uint64_t{1} << count) - 1);
}

void hand_children_to_world(Object* obj) { world_objects.splice(world_objects.end(), obj->children); }

// Only planes and bombs meet the ground here, and only when low enough.
bool low_enough_for_ground(const Object* obj)
{
    const int xw = obj->x.whole;
    if (obj->is(TRAIT_PLANE))
        return obj->y.whole < ground_at(xw + 8) + 24;
    if (obj->is(TRAIT_BOMB))
        return obj->y.whole < ground_at(xw + 4) + 12;
    return false;
}

// Past the last object whose left column is within a's columns.
std::size_t column_end(const std::vector<Object*>& sorted, std::size_t i)
{
    const int a_right = sorted[i]->x.whole + sorted[i]->width - 1;
    const auto end = std::upper_bound(sorted.begin() + i + 1, sorted.end(), a_right,
                                      [](int right, const Object* b) { return right < b->x.whole; });
    return static_cast<std::size_t>(end - sorted.begin());
}

// The objects with a mask, by their place in the x order, in bands of
// height: what a given object can touch lies in a few bands.
class Height_bands {
public:
    explicit Height_bands(const std::vector<Object*>& objects) : sorted(objects)
    {
        bool any = false;
        for (const Object* obj : sorted) {
            if (!obj->mask)
                continue;
            low = any ? std::min(low, obj->y.whole) : obj->y.whole;
            high = any ? std::max(high, obj->y.whole) : obj->y.whole;
            tallest = std::max(tallest, obj->height);
            any = true;
        }
        // Wide bands when something strays far, so their number stays small.
        const int64_t span = int64_t{high} - low + 1;
        band_height = std::max<int64_t>(16, span / 1024 + 1);
        members.resize(any ? static_cast<std::size_t>((span - 1) / band_height + 1) : 0);
        cursors.resize(members.size(), 0);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i]->mask)
                members[band_of(sorted[i]->y.whole)].push_back(i);
    }

    // Into near, in x order: the masked objects after i and before end whose
    // heights overlap sorted[i]'s.
    void gather(std::size_t i, std::size_t end, std::vector<std::size_t>& near)
    {
        near.clear();
        const Object* a = sorted[i];
        const int a_bottom = a->y.whole - a->height + 1;
        const int64_t reach = int64_t{a->y.whole} + tallest - 1;
        if (end <= i + 1 || reach < low || a_bottom > high)
            return;
        const std::size_t first = band_of(std::max(a_bottom, low));
        const std::size_t last = band_of(static_cast<int>(std::min<int64_t>(reach, high)));
        for (std::size_t k = first; k <= last; ++k)
            take_band(k, i, end, near);
        if (first != last)
            std::sort(near.begin(), near.end());
    }

private:
    std::size_t band_of(int y) const { return static_cast<std::size_t>((int64_t{y} - low) / band_height); }

    void take_band(std::size_t k, std::size_t i, std::size_t end, std::vector<std::size_t>& near)
    {
        const std::vector<std::size_t>& band = members[k];
        std::size_t& from = cursors[k];
        while (from < band.size() && band[from] <= i)
            ++from;
        const Object* a = sorted[i];
        const int a_bottom = a->y.whole - a->height + 1;
        for (std::size_t n = from; n < band.size() && band[n] < end; ++n) {
            const Object* b = sorted[band[n]];
            const int b_bottom = b->y.whole - b->height + 1;
            if (b->y.whole >= a_bottom && b_bottom <= a->y.whole)
                near.push_back(band[n]);
        }
    }

    const std::vector<Object*>& sorted;
    int low = 0;
    int high = 0;
    int tallest = 0;
    int64_t band_height = 16;
    std::vector<std::vector<std::size_t>> members;
    std::vector<std::size_t> cursors;  // per band: its first member not yet behind the sweep
};

}  // namespace

bool collision_order(const Object* a, const Object* b)
{
    if (a->x.whole != b->x.whole)
        return a->x.whole < b->x.whole;
    return a->is(TRAIT_TARGET) && !b->is(TRAIT_TARGET);
}

bool masks_overlap(const Object* a, const Object* b)
{
    const int ax = a->x.whole, ay = a->y.whole, bx = b->x.whole, by = b->y.whole;
    const int left = std::max(ax, bx);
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

    // Every pair in the order a sweep along x alone finds them, but each
    // object looks only at the heights it can reach: fragments of one burst
    // share their target's columns and would otherwise all meet each other.
    Height_bands bands(sorted);
    std::vector<Contact> contacts;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        Object* a = sorted[i];
        if (!a->mask)
            continue;
        bands.gather(i, column_end(sorted, i), near);
        for (std::size_t j : near) {
            Object* b = sorted[j];
            if (!masks_overlap(a, b))
                continue;
            if (b->y.whole > a->y.whole)
                contacts.push_back({b, a});
            else
                contacts.push_back({a, b});
        }
        if (low_enough_for_ground(a) && hits_ground(a))
            contacts.push_back({a, nullptr});
    }

    for (const Contact& c : contacts) {
        c.first->collide(c.second);
        hand_children_to_world(c.first);
        if (c.second) {
            c.second->collide(c.first);
            hand_children_to_world(c.second);
        }
    }
}
