// Presentation may not use network play.
#include "netplay/exchange.h"
#include "world/object.h"
