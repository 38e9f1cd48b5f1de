/*
 * Clamps the level and derives speeds and firing range from it; level 2 gives speeds 6 and 10 and
 * range 60, squared 3600.
 */
#include "world/level.h"

#include <algorithm>

#include "world/rules.h"

int32_t min_speed = 4;
int32_t max_speed = 8;
int32_t fire_range2 = 1600;

int clamp_level(int value) { return std::clamp(value, LOWEST_LEVEL, HIGHEST_LEVEL); }

void set_level_parameters()
{
    level = clamp_level(level);
    min_speed = level + 4;
    max_speed = level + 8;
    const int32_t range = 10 * std::min(level, 6) + 40;
    fire_range2 = range * range;
}
