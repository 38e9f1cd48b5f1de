#pragma once
// What the objects read of the round they fly in: the player's plane, the
// score keepers and the seats.  The round's set-up is world/round.h.
#include <cstdint>

#include "world/object_ref.h"

class Plane;
class Playerplane;

// The local player's plane of this round; null between rounds.
extern Object_ref<Playerplane> player_plane;
// [0] keeps team 1's score (the player's plane in single-player games),
// [1] team 2's in network games.  Both read as null once their plane is gone.
extern Object_ref<Plane> score_holder[2];
// The score of a won round, waiting for the next round's team-1 holder.
extern int32_t carried_score;

// Network seats: home, facing and colour of player i.
extern const int32_t start_x[8];
extern const int32_t start_faces_left[8];
extern int32_t player_colour[8];

// Seats of a network game, filled by the network set-up.
extern int local_player;
extern int client_count;

// A score carried over from a won round becomes the team-1 holder's score.
void take_carried_score();
