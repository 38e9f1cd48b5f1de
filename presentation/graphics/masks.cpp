#include "presentation/world_link.h"

// Shapes arrive with the built-in pictures; until then nothing has a shape.
const Collision_mask bomb_masks[8][8] = {};
const Collision_mask target_masks[5][32] = {};
const Collision_mask frag_masks[2][8][8] = {};
const Collision_mask plane_masks[16][32] = {};
const Collision_mask plane_inverted_masks[16][32] = {};
const Collision_mask fly_off_masks[4][32] = {};
const Collision_mask falling_masks[2][32] = {};
const Collision_mask flock_masks[2][32] = {};
const Collision_mask bird_masks[2][2] = {};
const Collision_mask ox_masks[2][32] = {};
const Collision_mask pixel_mask[1] = {0x01};
