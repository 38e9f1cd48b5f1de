#pragma once
// The collision pass's sweep along x: every object's box in collision_order,
// and for each box the later ones at heights it can reach.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/collision_shape.h"

// An object's box, copied out so the sweep reads one array instead of
// objects all over the heap.
struct Collision_box {
    Collision_shape shape;
    int right;
    int bottom;
    uint8_t traits;
    Object* obj;

    int left() const { return shape.x; }
    int top() const { return shape.y; }
    bool masked() const { return shape.mask != nullptr; }
};

// The boxes of every object of the world, in collision_order.  Kept from
// call to call, so a large crowd does not ask the system for fresh pages
// every frame; valid until the next call.
const std::vector<Collision_box>& sorted_boxes();

// Past the last box whose left column is within box i's columns.
std::size_t column_end(const std::vector<Collision_box>& boxes, std::size_t i);

// The masked boxes by their place in the x order, in bands of height: what
// a box can touch lies in a few bands.
class Height_bands {
public:
    explicit Height_bands(const std::vector<Collision_box>& sorted);

    // Into near, in x order: the masked boxes after i and before end whose
    // heights overlap box i's.  Calls come with i rising.
    void gather(std::size_t i, std::size_t end, std::vector<std::size_t>& near);

private:
    std::size_t band_of(int y) const;
    void take_band(std::size_t k, std::size_t i, std::size_t end, std::vector<std::size_t>& near);

    const std::vector<Collision_box>& boxes;
    int low = 0;
    int high = 0;
    int64_t tallest = 0;
    int64_t band_height = 16;
    std::vector<std::vector<std::size_t>> members;
    std::vector<std::size_t> cursors;  // per band: its first member not yet behind the sweep
};
