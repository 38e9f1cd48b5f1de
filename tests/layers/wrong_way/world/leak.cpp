// Goes up from the world twice: to flow, and to the platform library.
#include <allegro.h>

#include "flow/main_loop.h"
#include "world/object.h"
