// Goes up from the world through names the compiler finds from here: a path
// out of the folder, and a header beside this file that is flow's own.
#include "../flow/main_loop.h"
#include "main_loop.h"
#include "world/object.h"
