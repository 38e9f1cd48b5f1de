// The built-in landscape, computed by the compiler from a list of shapes.
#include <array>
#include <cstdint>

#include "world/ground.h"

namespace {

enum Shape { LINE, EASE };

// The ground runs from the previous point to this one, either straight or
// eased in and out so hills have round tops and valley floors.
struct Point {
    int column;
    int height;
    Shape shape;
};

constexpr Point points[] = {
    // West wall and its cliff.
    {0, 199, LINE},
    {182, 199, LINE},
    {206, 175, LINE},
    // Foothills down to the first valley.
    {236, 140, EASE},
    {250, 136, EASE},
    {270, 118, EASE},
    {292, 100, EASE},
    {355, 26, EASE},
    {381, 26, LINE},
    {398, 40, EASE},
    {412, 44, EASE},
    {442, 26, EASE},
    {469, 26, LINE},
    {500, 58, EASE},
    {528, 75, EASE},
    {548, 75, LINE},
    // The western base in its hollow.
    {588, 26, EASE},
    {650, 26, LINE},
    {668, 38, EASE},
    {685, 49, EASE},
    {700, 62, LINE},
    {730, 90, EASE},
    {760, 96, EASE},
    {800, 70, EASE},
    {830, 66, EASE},
    {870, 100, EASE},
    {900, 110, EASE},
    {932, 75, EASE},
    {952, 75, LINE},
    {985, 40, EASE},
    {1010, 33, EASE},
    {1040, 48, EASE},
    {1074, 26, EASE},
    {1112, 26, LINE},
    {1140, 52, EASE},
    {1160, 70, EASE},
    {1185, 78, EASE},
    // The middle plateau with the home bases of the player's side.
    {1210, 64, EASE},
    {1390, 64, LINE},
    {1415, 80, EASE},
    {1440, 86, EASE},
    {1460, 84, EASE},
    // Easing down to the other side, no higher than its plateau soon after:
    // the computer pilots cruise over it in loops whose low points must clear it.
    {1490, 80, EASE},
    {1520, 76, EASE},
    {1550, 74, EASE},
    {1574, 74, EASE},
    {1604, 74, LINE},
    // The eastern plateau with the other side's bases.
    {1605, 75, LINE},
    {1796, 75, LINE},
    {1830, 100, EASE},
    {1860, 108, EASE},
    {1900, 70, EASE},
    {1930, 50, EASE},
    {1962, 26, EASE},
    {2013, 26, LINE},
    {2030, 38, EASE},
    {2050, 44, EASE},
    {2067, 60, EASE},
    {2087, 60, LINE},
    {2120, 100, EASE},
    {2140, 104, EASE},
    {2165, 88, EASE},
    {2221, 32, EASE},
    {2240, 32, LINE},
    {2265, 50, EASE},
    {2279, 54, EASE},
    {2300, 46, EASE},
    {2330, 70, EASE},
    {2360, 78, EASE},
    {2390, 60, EASE},
    {2410, 44, EASE},
    {2433, 26, EASE},
    {2474, 26, LINE},
    {2475, 27, LINE},
    {2476, 27, LINE},
    {2495, 40, EASE},
    {2515, 26, EASE},
    {2530, 26, LINE},
    {2549, 40, EASE},
    {2567, 26, EASE},
    {2591, 26, LINE},
    {2592, 27, LINE},
    {2607, 27, LINE},
    {2640, 60, EASE},
    {2660, 72, EASE},
    {2678, 89, EASE},
    {2693, 104, LINE},
    {2730, 150, EASE},
    {2750, 168, EASE},
    {2769, 180, EASE},
    // East cliff and wall.
    {2770, 181, LINE},
    {2787, 198, LINE},
    {2788, 199, LINE},
    {2999, 199, LINE},
};

// Height at step i of n between heights a and b, rounded to the nearest unit.
constexpr int between(int a, int b, int i, int n, Shape shape)
{
    const int64_t rise = b > a ? b - a : a - b;
    const int64_t nn = n;
    int64_t num, den;
    if (shape == LINE) {
        num = rise * i;
        den = nn;
    } else {
        // 3t^2 - 2t^3 with t = i / n.
        num = rise * i * i * (3 * nn - 2 * i);
        den = nn * nn * nn;
    }
    const int part = static_cast<int>((2 * num + den) / (2 * den));
    return b > a ? a + part : a - part;
}

constexpr std::array<int32_t, FIELD_WIDTH> build()
{
    std::array<int32_t, FIELD_WIDTH> h{};
    h[0] = points[0].height;
    for (std::size_t p = 1; p < std::size(points); ++p) {
        const Point& from = points[p - 1];
        const Point& to = points[p];
        const int n = to.column - from.column;
        for (int i = 1; i <= n; ++i)
            h[from.column + i] = between(from.height, to.height, i, n, to.shape);
    }
    return h;
}

constexpr std::array<int32_t, FIELD_WIDTH> terrain = build();

constexpr bool points_cover_the_field()
{
    if (points[0].column != 0 || points[std::size(points) - 1].column != FIELD_WIDTH - 1)
        return false;
    for (std::size_t p = 1; p < std::size(points); ++p)
        if (points[p].column <= points[p - 1].column)
            return false;
    return true;
}

constexpr bool gentle_and_in_range()
{
    for (int c = 0; c < FIELD_WIDTH; ++c) {
        if (terrain[c] < 26 || terrain[c] > 199)
            return false;
        if (c > 0 && (terrain[c] - terrain[c - 1] > 2 || terrain[c - 1] - terrain[c] > 2))
            return false;
    }
    return true;
}

static_assert(points_cover_the_field());
static_assert(gentle_and_in_range());

}  // namespace

constexpr std::array<int32_t, FIELD_WIDTH> initial_ground = terrain;
