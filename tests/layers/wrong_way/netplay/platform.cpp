// Network play has no platform library: the screen, keys and sound are
// presentation's.
#include <allegro.h>
