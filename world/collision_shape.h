#pragma once
// An object's place and collision mask, as the mask tests read them.
#include <cstdint>

class Object;
typedef unsigned char Collision_mask;

struct Collision_shape {
    int x;  // left column
    int y;  // top row's altitude
    int width;
    int height;
    const Collision_mask* mask;  // rows top down, one bit per column
};

Collision_shape shape_of(const Object* obj);
bool mask_bit(const Collision_shape& s, int row, int column);
// Whether a set cell of one mask lies on a set cell of the other.
bool shapes_overlap(const Collision_shape& a, const Collision_shape& b);
