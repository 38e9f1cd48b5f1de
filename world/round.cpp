#include "world/round.h"

#include "flow/main_loop.h"

// No round can be built yet: the run ends as soon as it would start.
void setup_round() { game_state = GAME_LEAVE; }
void end_round() { setup_round(); }
