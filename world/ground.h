#pragma once
#include <array>
#include <cstdint>

// The battlefield: 3000 columns of ground under a ceiling at altitude 200.
constexpr int FIELD_WIDTH = 3000;
constexpr int CEILING = 200;

// The working copy that craters and targets change; restored every round.
extern int32_t ground[FIELD_WIDTH];
// The terrain built into the game; also the floor reference for craters.
extern const std::array<int32_t, FIELD_WIDTH> initial_ground;
// How far one blast lowers each of the crater's 8 columns.
extern const int32_t crater_depth[8];

// The state of the world's randomness; nothing else in the world is random.
extern int16_t seed;

// The column a read lands on: columns off the field land on the nearest
// wall, for callers whose column may stray past the edges.
int field_column(int column);
// Ground height of such a column.
int32_t ground_at(int column);
int32_t initial_ground_at(int column);

// Speed of an ordinary explosion's fragments.
int explosion_power();
