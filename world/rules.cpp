/*
 * Default rules, in force until other code sets the variables.
 */
#include "world/rules.h"

int game_mode = MODE_ASK;
int latency = 1;
int level = 0;
int edition = 2;
int computer_planes = 0;
bool sound_on = true;
