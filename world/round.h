#pragma once
// The round's set-up: which objects a round begins with, and what follows
// its end.  What the objects read of the round is world/round_state.h.
#include <list>

class Object;

void reset_ground();
void delete_objects(std::list<Object*>& objects);
void setup_round();
void end_round();
