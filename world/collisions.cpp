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

// What the mask tests read of an object.
struct Shape {
    int x;
    int y;
    int width;
    int height;
    const Collision_mask* mask;
};

Shape shape_of(const Object* obj) { return {obj->x.whole, obj->y.whole, obj->width, obj->height, obj->mask}; }

int row_bytes(const Shape& s) { return (s.width + 7) / 8; }

bool mask_bit(const Shape& s, int row, int column)
{
    const Collision_mask byte = s.mask[row * row_bytes(s) + column / 8];
    return (byte >> (column % 8)) & 1;
}

// Bits first..first+count-1 of each mask row, lowest bit the leftmost
// column; what stays the same from row to row is worked out once.
class Row_reader {
public:
    Row_reader(const Shape& s, int first, int count)
        : stride(row_bytes(s)), first_byte(first / 8), bytes((first + count - 1) / 8 - first / 8 + 1),
          shift(first % 8), keep(count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1),
          mask(s.mask)
    {
    }

    uint64_t bits(int row) const
    {
        const Collision_mask* from = mask + row * stride + first_byte;
        uint64_t bits = 0;
        for (int j = 0; j < bytes; ++j)
            bits |= static_cast<uint64_t>(from[j]) << (8 * j);
        return (bits >> shift) & keep;
    }

private:
    int stride;
    int first_byte;
    int bytes;
    int shift;
    uint64_t keep;
    const Collision_mask* mask;
};

void hand_children_to_world(Object* obj) { world_objects.splice(world_objects.end(), obj->children); }

void react(const std::vector<Contact>& contacts)
{
    for (const Contact& c : contacts) {
        c.first->collide(c.second);
        hand_children_to_world(c.first);
        if (c.second) {
            c.second->collide(c.first);
            hand_children_to_world(c.second);
        }
    }
}


bool shapes_overlap(const Shape& a, const Shape& b)
{
    const int left = std::max(a.x, b.x);
    const int right = std::min(a.x + a.width, b.x + b.width) - 1;
    const int bottom = std::max(a.y - a.height, b.y - b.height) + 1;
    const int top = std::min(a.y, b.y);
    const int count = right - left + 1;
    if (count <= 0 || bottom > top)
        return false;
    if (count <= 56) {
        // A row of the overlap at a time, each mask's bits shifted into line.
        const Row_reader a_rows(a, left - a.x, count), b_rows(b, left - b.x, count);
        for (int alt = top; alt >= bottom; --alt)
            if (a_rows.bits(a.y - alt) & b_rows.bits(b.y - alt))
                return true;
        return false;
    }
    for (int alt = top; alt >= bottom; --alt)
        for (int col = left; col <= right; ++col)
            if (mask_bit(a, a.y - alt, col - a.x) && mask_bit(b, b.y - alt, col - b.x))
                return true;
    return false;
}

// An object's box, copied out so the sweep reads one array instead of
// objects all over the heap.
struct Box {
    Shape shape;
    int right;
    int bottom;
    uint8_t traits;
    Object* obj;

    int left() const { return shape.x; }
    int top() const { return shape.y; }
    bool masked() const { return shape.mask != nullptr; }

};

Box box_of(Object* obj)
{
    return {shape_of(obj), obj->x.whole + obj->width - 1, obj->y.whole - obj->height + 1, obj->traits, obj};
}

// Only planes and bombs meet the ground here, and only when low enough.
bool low_enough_for_ground(const Box& b)
{
    if (b.traits & TRAIT_PLANE)
        return b.top() < ground_at(b.left() + 8) + 24;
    if (b.traits & TRAIT_BOMB)
        return b.top() < ground_at(b.left() + 4) + 12;
    return false;
}

// An object's place in collision_order, small so that sorting a large
// crowd stays in the cache.
struct Sort_key {
    int x;
    bool target;
    uint32_t index;  // in world order
};

bool key_order(const Sort_key& a, const Sort_key& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    return a.target && !b.target;
}

// The boxes of every object, in collision_order.  Kept from frame to frame,
// so a large crowd does not ask the system for fresh pages every frame.
const std::vector<Box>& sorted_boxes()
{
    static std::vector<Object*> objects;
    static std::vector<Sort_key> keys;
    static std::vector<Box> boxes;
    objects.assign(world_objects.begin(), world_objects.end());
    keys.clear();
    for (std::size_t i = 0; i < objects.size(); ++i)
        keys.push_back({objects[i]->x.whole, objects[i]->is(TRAIT_TARGET), static_cast<uint32_t>(i)});
    std::stable_sort(keys.begin(), keys.end(), key_order);
    boxes.clear();
    for (const Sort_key& k : keys)
        boxes.push_back(box_of(objects[k.index]));
    return boxes;
}

// Past the last box whose left column is within box i's columns.
std::size_t column_end(const std::vector<Box>& boxes, std::size_t i)
{
    const int right = boxes[i].right;
    const auto end = std::upper_bound(boxes.begin() + i + 1, boxes.end(), right,
                                      [](int r, const Box& b) { return r < b.left(); });
    return static_cast<std::size_t>(end - boxes.begin());
}

// The masked boxes by their place in the x order, in bands of height: what
// a box can touch lies in a few bands.
class Height_bands {
public:
    explicit Height_bands(const std::vector<Box>& sorted) : boxes(sorted)
    {
        bool any = false;
        for (const Box& b : boxes) {
            if (!b.masked())
                continue;
            low = any ? std::min(low, b.top()) : b.top();
            high = any ? std::max(high, b.top()) : b.top();
            tallest = std::max<int64_t>(tallest, int64_t{b.top()} - b.bottom + 1);
            any = true;
        }
        // Wide bands when something strays far, so their number stays small.
        const int64_t span = int64_t{high} - low + 1;
        band_height = std::max<int64_t>(16, span / 1024 + 1);
        members.resize(any ? static_cast<std::size_t>((span - 1) / band_height + 1) : 0);
        cursors.resize(members.size(), 0);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].masked())
                members[band_of(boxes[i].top())].push_back(i);
    }

    // Into near, in x order: the masked boxes after i and before end whose
    // heights overlap box i's.
    void gather(std::size_t i, std::size_t end, std::vector<std::size_t>& near)
    {
        near.clear();
        const Box& a = boxes[i];
        const int64_t reach = int64_t{a.top()} + tallest - 1;
        if (end <= i + 1 || reach < low || a.bottom > high)
            return;
        const std::size_t first = band_of(std::max(a.bottom, low));
        const std::size_t last = band_of(static_cast<int>(std::min<int64_t>(reach, high)));
        for (std::size_t k = first; k <= last; ++k)
            take_band(k, i, end, near);
        if (first < last)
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
        const Box& a = boxes[i];
        for (std::size_t n = from; n < band.size() && band[n] < end; ++n) {
            const Box& b = boxes[band[n]];
            if (b.top() >= a.bottom && b.bottom <= a.top())
                near.push_back(band[n]);
        }
    }

    const std::vector<Box>& boxes;
    int low = 0;
    int high = 0;
    int64_t tallest = 0;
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

bool masks_overlap(const Object* a, const Object* b) { return shapes_overlap(shape_of(a), shape_of(b)); }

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
    const std::vector<Box>& boxes = sorted_boxes();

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
