#pragma once
#include <cstdint>

// The state of the world's randomness; nothing else in the world is random.
extern int16_t seed;
