/*
 * Packs the built-in pictures into collision masks at compile time and lays them out as the tables
 * the objects index. Each picture set goes through pack_masks() to a flat byte list, a size check
 * against its table, and then the table's initialiser. The order of pictures in a list therefore
 * decides which index finds them.
 */
#include "world/masks.h"

#include "world/art_sets.h"

// Each shape is the drawn pixels of its built-in picture, packed by the
// compiler from the same grids.
namespace {
using namespace art;

constexpr auto bomb_bits = pack_masks(bombs);
// The debris must come last, since the wreck is entry 4, after the four target kinds.
constexpr auto target_bits = pack_masks(targets, debris);
// Set 1 fills the first half, which Frag::update() picks for team 1.
constexpr auto frag_bits = pack_masks(frags_set1, frags_set2);
constexpr auto plane_bits = pack_masks(planes_upright);
constexpr auto plane_inverted_bits = pack_masks(planes_inverted);
constexpr auto fly_off_bits = pack_masks(fly_off);
constexpr auto falling_bits = pack_masks(falling_upright, falling_inverted);
constexpr auto flock_bits = pack_masks(flock);
constexpr auto bird_bits = pack_masks(birds);
constexpr auto ox_bits = pack_masks(oxen);
}  // namespace

// Adding or dropping a picture on one side only stops the build here, instead of leaving a table
// cut short or padded with empty shapes. For bombs both sides are 8 * 8 = 64 bytes.
static_assert(sizeof(bomb_bits.b) == sizeof(bomb_masks));
static_assert(sizeof(target_bits.b) == sizeof(target_masks));
static_assert(sizeof(frag_bits.b) == sizeof(frag_masks));
static_assert(sizeof(plane_bits.b) == sizeof(plane_masks));
static_assert(sizeof(plane_inverted_bits.b) == sizeof(plane_inverted_masks));
static_assert(sizeof(fly_off_bits.b) == sizeof(fly_off_masks));
static_assert(sizeof(falling_bits.b) == sizeof(falling_masks));
static_assert(sizeof(flock_bits.b) == sizeof(flock_masks));
static_assert(sizeof(bird_bits.b) == sizeof(bird_masks));
static_assert(sizeof(ox_bits.b) == sizeof(ox_masks));

// The bytes come as one flat list per array; the nesting is the array's own.
#pragma GCC diagnostic ignored "-Wmissing-braces"

const Collision_mask bomb_masks[8][8] = {ART_BYTES_64(bomb_bits, 0)};
// Five masks of 32 bytes make 160, taken as 128 from offset 0 and 32 from offset 128.
const Collision_mask target_masks[5][32] = {ART_BYTES_128(target_bits, 0),
                                            ART_BYTES_32(target_bits, 128)};
const Collision_mask frag_masks[2][8][8] = {ART_BYTES_128(frag_bits, 0)};
const Collision_mask plane_masks[16][32] = {ART_BYTES_512(plane_bits, 0)};
const Collision_mask plane_inverted_masks[16][32] = {ART_BYTES_512(plane_inverted_bits, 0)};
const Collision_mask fly_off_masks[4][32] = {ART_BYTES_128(fly_off_bits, 0)};
const Collision_mask falling_masks[2][32] = {ART_BYTES_64(falling_bits, 0)};
const Collision_mask flock_masks[2][32] = {ART_BYTES_64(flock_bits, 0)};
const Collision_mask bird_masks[2][2] = {ART_BYTES_4(bird_bits, 0)};
const Collision_mask ox_masks[2][32] = {ART_BYTES_64(ox_bits, 0)};
// A single set bit, the lowest, is the top left pixel.
const Collision_mask pixel_mask[1] = {0x01};
