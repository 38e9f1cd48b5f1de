// Stand-ins for parts being built elsewhere; removed when they arrive.
#include "presentation/graphics/title_picture.h"
#include "presentation/sound/voices.h"

void show_title_picture() {}
void sound_init() {}
void sound_exit() {}

#include "flow/cv_excep.h"
#include "netplay/network_setup.h"

void network_setup() { throw cv_excep("Network play is not available in this build"); }
void network_shutdown() {}
