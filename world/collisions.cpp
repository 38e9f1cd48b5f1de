#include "world/collisions.h"

// The world has no shapes yet, so nothing can touch.
void detect_collisions() {}
