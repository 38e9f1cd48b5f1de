#include "netplay/network_setup.h"

#include "base/cv_excep.h"

// The network transport is not built yet: choosing network play is refused.
void network_setup() { throw cv_excep("Network play is not available in this build"); }
void network_shutdown() {}
