#include "presentation/world_link.h"

// No pictures are loaded yet.
Sprite_entry* find_sprite(Sprite_set, int, int, int, int) { return nullptr; }
