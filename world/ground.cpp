/*
 * Holds the changing terrain and reads heights with the column clamped, so column -5 reads 0 and
 * 3010 reads 2999.
 */
#include "world/ground.h"

#include <algorithm>

int16_t seed = 0;
int32_t ground[FIELD_WIDTH];
const int32_t crater_depth[8] = {1, 2, 2, 3, 3, 2, 2, 1};

int field_column(int column) { return std::clamp(column, 0, FIELD_WIDTH - 1); }

int32_t ground_at(int column) { return ground[field_column(column)]; }

int32_t initial_ground_at(int column) { return initial_ground[field_column(column)]; }
