#pragma once
#include <cstdint>

// Derived from the level at every round set-up.
extern int32_t min_speed;    // lowest flying speed
extern int32_t max_speed;    // highest speed the steering plans with
extern int32_t fire_range2;  // squared range within which targets fire

// Levels the formulas serve: below LOWEST_LEVEL a shot lands inside its own
// shooter's box (planes and targets shoot themselves down), far above
// HIGHEST_LEVEL speeds leave the fixed-point range and a bullet would cross
// the field in a frame or two.
constexpr int LOWEST_LEVEL = 0;
constexpr int HIGHEST_LEVEL = 1000;

int clamp_level(int value);
void set_level_parameters();
