/*
 * Checks the starting terrain table initial_ground column by column, and the accessors that guard
 * reads outside it. Walls, their slopes and the level stretches are pinned to exact heights. The
 * rest is only bounded, so it may change shape as long as it stays gentle and hilly. The live
 * ground array is read in one test, which resets it first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "world/ground.h"
#include "world/round.h"

namespace {

TEST(Terrain, StaysInRangeWithGentleSteps)
{
    int steep = 0;
    for (int c = 0; c < FIELD_WIDTH; ++c) {
        EXPECT_GE(initial_ground[c], 26) << "column " << c;
        EXPECT_LE(initial_ground[c], 199) << "column " << c;
        if (c > 0) {
            const int step = std::abs(initial_ground[c] - initial_ground[c - 1]);
            EXPECT_LE(step, 2) << "column " << c;
            // The comparison adds 1 or 0, so this counts the steps of exactly 2.
            steep += step == 2;
        }
    }
    // Steps of 2 are the exception, not the rule.
    EXPECT_LT(steep, FIELD_WIDTH / 10);
}

TEST(Terrain, WallsAndTheirSlopes)
{
    for (int c = 0; c <= 182; ++c)
        EXPECT_EQ(initial_ground[c], 199) << c;
    // Falls one unit per column, from 198 at column 183 to 182 at column 199.
    for (int c = 183; c <= 199; ++c)
        EXPECT_EQ(initial_ground[c], 198 - (c - 183)) << c;
    for (int c = 2770; c <= 2787; ++c)
        EXPECT_EQ(initial_ground[c], 181 + (c - 2770)) << c;
    for (int c = 2788; c < FIELD_WIDTH; ++c)
        EXPECT_EQ(initial_ground[c], 199) << c;
}

TEST(Terrain, ReadsPastTheEndsLandOnTheWalls)
{
    // The look-ahead of a plane at the west wall asks for column -9; the
    // memory before the terrain is not the terrain.
    struct Case {
        int column, lands_on;
    };
    const std::vector<Case> cases = {
        {INT_MIN, 0}, {-9, 0},      {-1, 0},      {0, 0},       {1, 1},
        {2998, 2998}, {2999, 2999}, {3000, 2999}, {3008, 2999}, {INT_MAX, 2999},
    };
    reset_ground();
    for (const Case& c : cases) {
        EXPECT_EQ(field_column(c.column), c.lands_on) << c.column;
        EXPECT_EQ(initial_ground_at(c.column), initial_ground[c.lands_on]) << c.column;
        EXPECT_EQ(ground_at(c.column), ground[c.lands_on]) << c.column;
    }
}

TEST(Terrain, LevelStretchesForBasesAndTargets)
{
    struct Stretch {
        int first, last, height;
    };
    // Both ends are inclusive. Neighbouring rows such as 1574-1604 at 74 and 1605-1796 at 75 also
    // pin the column where the height changes.
    const std::vector<Stretch> stretches = {
        {355, 381, 26},   {442, 469, 26},   {528, 548, 75},   {588, 650, 26},   {932, 952, 75},
        {1074, 1112, 26}, {1210, 1390, 64}, {1574, 1604, 74}, {1605, 1796, 75}, {1962, 2013, 26},
        {2067, 2087, 60}, {2221, 2240, 32}, {2433, 2474, 26}, {2475, 2476, 27}, {2515, 2530, 26},
        {2567, 2591, 26}, {2592, 2607, 27},
    };
    for (const Stretch& s : stretches)
        for (int c = s.first; c <= s.last; ++c)
            EXPECT_EQ(initial_ground[c], s.height) << "column " << c;
}

TEST(Terrain, SlopesUnderNamedTargets)
{
    struct Slope {
        int first, from, to;
    };
    // Across the 16 columns under each target, steadily.
    const std::vector<Slope> slopes = {{685, 49, 62}, {191, 190, 175}, {2678, 89, 104}};
    for (const Slope& s : slopes) {
        EXPECT_EQ(initial_ground[s.first], s.from);
        EXPECT_EQ(initial_ground[s.first + 15], s.to) << s.first;
        // Multiplying by dir makes a falling slope count as positive, so one check serves both
        // directions. From 49 to 62 is 13 units in 15 steps, which leaves two flat ones.
        const int dir = s.to > s.from ? 1 : -1;
        for (int c = s.first + 1; c <= s.first + 15; ++c) {
            const int step = (initial_ground[c] - initial_ground[c - 1]) * dir;
            EXPECT_TRUE(step == 0 || step == 1) << c;
        }
    }
}

TEST(Terrain, HasHillsAndValleysOfDifferentSizes)
{
    // Count turning points between the walls: rolling land, not a plain.
    int peaks = 0, valleys = 0, dir = 0;
    // Both start outside the terrain's range of 26 to 199, so the first peak found replaces them.
    int lowest_peak = 1000, highest_peak = 0;
    for (int c = 201; c < 2769; ++c) {
        const int d = initial_ground[c] - initial_ground[c - 1];
        // A flat step keeps the last direction, so a plateau is one turning point: 40, 41, 41, 40
        // gives a single peak of 41.
        if (d == 0)
            continue;
        const int nd = d > 0 ? 1 : -1;
        if (dir > 0 && nd < 0) {
            ++peaks;
            lowest_peak = std::min(lowest_peak, initial_ground[c - 1]);
            highest_peak = std::max(highest_peak, initial_ground[c - 1]);
        }
        if (dir < 0 && nd > 0)
            ++valleys;
        dir = nd;
    }
    EXPECT_GE(peaks, 12);
    EXPECT_GE(valleys, 12);
    EXPECT_GE(highest_peak - lowest_peak, 50);
}

}  // namespace
