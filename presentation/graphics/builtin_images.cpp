/*
 * Packs the art tables into the 2-bit picture arrays at compile time. Each table becomes a
 * constexpr byte list, the list's size is checked against the declared array, and its bytes are
 * then spelled out as that array's initialiser. Art with sides is drawn once, and swap_sides
 * supplies the second team's half.
 */
#include "presentation/graphics/builtin_images.h"

#include "world/art_sets.h"

namespace {
using namespace art;

constexpr auto bomb_bytes = pack_images(bombs, swap_sides(bombs));
constexpr auto target_bytes = pack_images(targets, swap_sides(targets));
constexpr auto debris_bytes = pack_images(debris, swap_sides(debris));
constexpr auto frag_bytes = pack_images(frags_set0, frags_set1, frags_set2);
// The outer index of plane_images is the side, so both team 1 blocks come before both swapped
// ones. The size checks below would not notice a wrong order.
constexpr auto plane_bytes = pack_images(planes_upright, planes_inverted,
                                         swap_sides(planes_upright), swap_sides(planes_inverted));
constexpr auto fly_off_bytes = pack_images(fly_off, swap_sides(fly_off));
constexpr auto falling_bytes = pack_images(
    falling_upright, falling_inverted, swap_sides(falling_upright), swap_sides(falling_inverted));
constexpr auto flock_bytes = pack_images(flock);
constexpr auto bird_bytes = pack_images(birds);
constexpr auto ox_bytes = pack_images(oxen);
}  // namespace

// A table with a picture too many or too few stops the build here.
static_assert(sizeof(bomb_bytes.b) == sizeof(bomb_images));
static_assert(sizeof(target_bytes.b) == sizeof(target_images));
static_assert(sizeof(debris_bytes.b) == sizeof(debris_images));
static_assert(sizeof(frag_bytes.b) == sizeof(frag_images));
static_assert(sizeof(plane_bytes.b) == sizeof(plane_images));
static_assert(sizeof(fly_off_bytes.b) == sizeof(fly_off_images));
static_assert(sizeof(falling_bytes.b) == sizeof(falling_images));
static_assert(sizeof(flock_bytes.b) == sizeof(flock_images));
static_assert(sizeof(bird_bytes.b) == sizeof(bird_images));
static_assert(sizeof(ox_bytes.b) == sizeof(ox_images));

// The bytes come as one flat list per array; the nesting is the array's own.
#pragma GCC diagnostic ignored "-Wmissing-braces"

const unsigned char bomb_images[2][8][16] = {ART_BYTES_256(bomb_bytes, 0)};
const unsigned char target_images[2][4][64] = {ART_BYTES_512(target_bytes, 0)};
const unsigned char debris_images[2][64] = {ART_BYTES_128(debris_bytes, 0)};
// 3 sets of 8 kinds at 16 bytes make 384 bytes: the first 256, then 128 more from offset 256.
const unsigned char frag_images[3][8][16] = {ART_BYTES_256(frag_bytes, 0),
                                             ART_BYTES_128(frag_bytes, 256)};
const unsigned char plane_images[2][32][64] = {ART_BYTES_4096(plane_bytes, 0)};
const unsigned char fly_off_images[2][4][64] = {ART_BYTES_512(fly_off_bytes, 0)};
const unsigned char falling_images[2][2][64] = {ART_BYTES_256(falling_bytes, 0)};
const unsigned char flock_images[2][64] = {ART_BYTES_128(flock_bytes, 0)};
const unsigned char bird_images[2][2] = {ART_BYTES_4(bird_bytes, 0)};
const unsigned char ox_images[2][64] = {ART_BYTES_128(ox_bytes, 0)};
// A lone pixel sits in the top two bits: 0xC0 is value 3, 0x40 is 1 and 0x80 is 2.
const unsigned char pixel_images[3][1] = {{0xC0}, {0x40}, {0x80}};
