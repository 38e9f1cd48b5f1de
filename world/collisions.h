#pragma once
#include <cstdint>

class Object;

// Push given to two colliding planes; set at the start of every pass.
extern int32_t jolt_x;
extern int32_t jolt_y;

// Running totals of the contacts the passes have found, so that a test can
// tell a game whose shapes met from one where nothing ever hit anything.
// Not part of the world's state: nothing in the game reads them.
struct Contact_totals {
    int64_t between_objects = 0;
    int64_t with_ground = 0;
};
extern Contact_totals contact_totals;

void detect_collisions();
bool collision_order(const Object* a, const Object* b);
bool masks_overlap(const Object* a, const Object* b);
bool hits_ground(const Object* obj);
