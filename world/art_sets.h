#pragma once
// Every object's built-in picture as pixel grids, read from the art files at
// compile time, with the team-2 and inverted pictures derived from them.  The
// world's collision masks and the image blocks presentation draws are both
// made from them, so what collides is what is seen.

#include "world/art_grid.h"

namespace art {

inline constexpr auto bombs = parse<8, 8, 8>(
#include "world/art/bombs.txt"
);

inline constexpr auto targets = parse<16, 16, 4>(
#include "world/art/targets.txt"
);

inline constexpr auto debris = parse<16, 16, 1>(
#include "world/art/debris.txt"
);

inline constexpr auto frag_file = parse<8, 8, 17>(
#include "world/art/frags.txt"
);

inline constexpr auto planes_upright = parse<16, 16, 16>(
#include "world/art/planes.txt"
);

inline constexpr auto fly_off = parse<16, 16, 4>(
#include "world/art/fly_off.txt"
);

inline constexpr auto falling_upright = parse<16, 16, 1>(
#include "world/art/falling.txt"
);

inline constexpr auto flock = parse<16, 16, 2>(
#include "world/art/flock.txt"
);

inline constexpr auto birds = parse<4, 2, 2>(
#include "world/art/birds.txt"
);

inline constexpr auto oxen = parse<16, 16, 2>(
#include "world/art/ox.txt"
);

// Fragment colour sets: the file holds set 1, then set 0, then the team-2
// picture of kind 4; every other team-2 kind is set 1 with the sides swapped.
constexpr Grids<8, 8, 8> frag_set(int first)
{
    Grids<8, 8, 8> out;
    for (int k = 0; k < 8; ++k)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                out.px[k][r][c] = frag_file.px[first + k][r][c];
    return out;
}
inline constexpr auto frags_set1 = frag_set(0);
inline constexpr auto frags_set0 = frag_set(8);
constexpr Grids<8, 8, 8> frag_set2()
{
    Grids<8, 8, 8> out = swap_sides(frags_set1);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            out.px[4][r][c] = frag_file.px[16][r][c];
    return out;
}
inline constexpr auto frags_set2 = frag_set2();

// The inverted plane at heading h is the upright one at heading (16 - h) mod
// 16 mirrored top to bottom: heading 0 mirrored, then turned to h.
constexpr Grids<16, 16, 16> invert_planes()
{
    Grids<16, 16, 16> out;
    for (int h = 0; h < 16; ++h)
        mirror_top_bottom<16, 16>(planes_upright.px[(16 - h) % 16], out.px[h]);
    return out;
}
inline constexpr auto planes_inverted = invert_planes();

// Falling upside down is falling nose down the other way round.
constexpr Grids<16, 16, 1> invert_falling()
{
    Grids<16, 16, 1> out;
    mirror_left_right<16, 16>(falling_upright.px[0], out.px[0]);
    return out;
}
inline constexpr auto falling_inverted = invert_falling();

}  // namespace art
