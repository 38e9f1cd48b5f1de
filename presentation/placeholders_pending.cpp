// Stand-ins for parts being built elsewhere; removed when they arrive.
#include "flow/cv_excep.h"
#include "netplay/network_setup.h"

void network_setup() { throw cv_excep("Network play is not available in this build"); }
void network_shutdown() {}
