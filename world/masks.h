#pragma once
// The collision masks: one bit per pixel of each object's shape, rows top
// down, the leftmost column in the lowest bit.  Each mask is the drawn
// pixels of the object's built-in picture (world/art_sets.h).  Constant
// data of the rules: every copy of a game collides with the same shapes.

typedef unsigned char Collision_mask;

extern const Collision_mask bomb_masks[8][8];              // by direction
extern const Collision_mask target_masks[5][32];           // 4 kinds, then the wreck
extern const Collision_mask frag_masks[2][8][8];           // team 1's, then team 2's, by kind
extern const Collision_mask plane_masks[16][32];           // by heading, upright
extern const Collision_mask plane_inverted_masks[16][32];  // by heading, upside down
extern const Collision_mask fly_off_masks[4][32];          // by frame
extern const Collision_mask falling_masks[2][32];          // upright, inverted
extern const Collision_mask flock_masks[2][32];            // by wing beat
extern const Collision_mask bird_masks[2][2];              // by wing beat
extern const Collision_mask ox_masks[2][32];               // alive, dead
extern const Collision_mask pixel_mask[1];                 // bullets and smoke
