#include "world/ground.h"

int16_t seed = 0;
