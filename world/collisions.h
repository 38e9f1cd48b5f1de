#pragma once
#include <cstdint>

class Object;

// Push given to two colliding planes; set at the start of every pass.
extern int32_t jolt_x;
extern int32_t jolt_y;

void detect_collisions();
bool collision_order(const Object* a, const Object* b);
bool masks_overlap(const Object* a, const Object* b);
bool hits_ground(const Object* obj);
