/*
 * Defines the state shared by the round's set-up and its objects, and hands a saved score over
 * once.
 */
#include "world/round_state.h"

#include "world/plane.h"

Object_ref<Playerplane> player_plane;
Object_ref<Plane> score_holder[2];
int32_t carried_score = 0;

const int32_t start_x[8] = {588, 2456, 1270, 1720, 1305, 1685, 1340, 1650};
const int32_t start_faces_left[8] = {0, 1, 0, 1, 0, 1, 0, 1};
int32_t player_colour[8] = {};

int local_player = 0;
int client_count = 0;

void take_carried_score()
{
    Plane* holder = score_holder[0];
    if (carried_score == 0 || !holder)
        return;
    holder->score = static_cast<int16_t>(carried_score & 0xFFFF);
    // Cleared so that a later respawn does not overwrite newer points.
    carried_score = 0;
}
