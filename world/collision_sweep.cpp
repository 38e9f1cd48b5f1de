/*
 * Narrows down which objects the collision pass must compare. sorted_boxes copies the world's
 * objects into boxes ordered by left column, column_end limits the later boxes that can share a
 * box's columns, and Height_bands keeps from those the masked ones at overlapping heights.
 * Height_bands holds a reference to the sorted boxes, so they must outlive it unchanged, and
 * gather needs i rising because its band cursors only move forward.
 */
#include "world/collision_sweep.h"

#include <algorithm>

#include "world/object.h"

namespace {

Collision_box box_of(Object* obj)
{
    return {shape_of(obj), obj->x.whole + obj->width - 1, obj->y.whole - obj->height + 1,
            obj->traits, obj};
}

// An object's place in collision_order, small so that sorting a large
// crowd stays in the cache.
struct Sort_key {
    int x;
    bool target;
    uint32_t index;  // in world order
};

// Must keep the same rule as collision_order: by left column, with targets first in a shared
// column.
bool key_order(const Sort_key& a, const Sort_key& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    return a.target && !b.target;
}

}  // namespace

const std::vector<Collision_box>& sorted_boxes()
{
    static std::vector<Object*> objects;
    static std::vector<Sort_key> keys;
    static std::vector<Collision_box> boxes;
    objects.assign(world_objects.begin(), world_objects.end());
    keys.clear();
    for (std::size_t i = 0; i < objects.size(); ++i)
        keys.push_back(
            {objects[i]->x.whole, objects[i]->is(TRAIT_TARGET), static_cast<uint32_t>(i)});
    // Stable, so objects with equal keys stay in world order.
    std::stable_sort(keys.begin(), keys.end(), key_order);
    boxes.clear();
    for (const Sort_key& k : keys)
        boxes.push_back(box_of(objects[k.index]));
    return boxes;
}

std::size_t column_end(const std::vector<Collision_box>& boxes, std::size_t i)
{
    const int right = boxes[i].right;
    const auto end = std::upper_bound(boxes.begin() + i + 1, boxes.end(), right,
                                      [](int r, const Collision_box& b) { return r < b.left(); });
    return static_cast<std::size_t>(end - boxes.begin());
}

Height_bands::Height_bands(const std::vector<Collision_box>& sorted) : boxes(sorted)
{
    bool any = false;
    for (const Collision_box& b : boxes) {
        if (!b.masked())
            continue;
        low = any ? std::min(low, b.top()) : b.top();
        high = any ? std::max(high, b.top()) : b.top();
        tallest = std::max<int64_t>(tallest, int64_t{b.top()} - b.bottom + 1);
        any = true;
    }
    // Wide bands when something strays far, so their number stays small.
    const int64_t span = int64_t{high} - low + 1;
    // A span of 100 gives bands of 16, and 99 / 16 + 1 = 7 of them; a span of 20480 gives 976
    // bands of 21.
    band_height = std::max<int64_t>(16, span / 1024 + 1);
    members.resize(any ? static_cast<std::size_t>((span - 1) / band_height + 1) : 0);
    cursors.resize(members.size(), 0);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].masked())
            members[band_of(boxes[i].top())].push_back(i);
}

void Height_bands::gather(std::size_t i, std::size_t end, std::vector<std::size_t>& near)
{
    near.clear();
    const Collision_box& a = boxes[i];
    // No masked box is taller than tallest, so one whose top lies above reach has its bottom above
    // a's top.
    const int64_t reach = int64_t{a.top()} + tallest - 1;
    if (end <= i + 1 || reach < low || a.bottom > high)
        return;
    const std::size_t first = band_of(std::max(a.bottom, low));
    const std::size_t last = band_of(static_cast<int>(std::min<int64_t>(reach, high)));
    for (std::size_t k = first; k <= last; ++k)
        take_band(k, i, end, near);
    // Each band is already in x order; only several joined together need sorting.
    if (first < last)
        std::sort(near.begin(), near.end());
}

std::size_t Height_bands::band_of(int y) const
{
    return static_cast<std::size_t>((int64_t{y} - low) / band_height);
}

void Height_bands::take_band(std::size_t k, std::size_t i, std::size_t end,
                             std::vector<std::size_t>& near)
{
    const std::vector<std::size_t>& band = members[k];
    std::size_t& from = cursors[k];
    // Members at or before i can't be wanted again, as i only rises.
    while (from < band.size() && band[from] <= i)
        ++from;
    const Collision_box& a = boxes[i];
    for (std::size_t n = from; n < band.size() && band[n] < end; ++n) {
        const Collision_box& b = boxes[band[n]];
        if (b.top() >= a.bottom && b.bottom <= a.top())
            near.push_back(band[n]);
    }
}
