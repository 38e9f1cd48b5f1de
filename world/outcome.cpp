/*
 * Decides how a round ends for each plane and who keeps a side's score. side_defeated() walks the
 * world and passes every undecided plane to plane_wins() or plane_loses(), which set its outcome
 * and outcome_timer. Planes already decided are skipped, so a later defeat cannot reverse a
 * result.
 */
#include "world/outcome.h"

#include "world/playerplane.h"
#include "world/round_state.h"
#include "world/rules.h"
#include "world/world_link.h"

bool show_the_end = false;
bool quit_requested = false;

void plane_wins(Plane* plane)
{
    plane->dx = plane->dy = Fixed(0);
    plane->outcome = OUTCOME_WON;
    plane->outcome_timer = 72;
    plane->state = PLANE_FLYING;
    plane->fuel() = FULL_FUEL;
    plane->speed = 4;
}

void plane_loses(Plane* plane)
{
    plane->outcome = OUTCOME_LOST;
    if (plane == player_plane)
        show_the_end = true;
    plane->outcome_timer = 20;
}

void side_defeated(int colour)
{
    Plane* player = player_plane;
    if (game_mode != MODE_NETWORK && player && colour == player->colour)
        return;
    // Subtracting from the sum yields the other side, so colour must be one of the two team
    // colours.
    const int winner = colour_team1 + colour_team2 - colour;
    for (Object* obj : world_objects) {
        Plane* plane = dynamic_cast<Plane*>(obj);
        if (!plane || plane->outcome != OUTCOME_NONE)
            continue;
        if (plane->colour != winner) {
            plane_loses(plane);
            continue;
        }
        const bool airborne = plane->state != PLANE_CRASHED && plane->state != PLANE_FALLING;
        // A crashed or falling plane still wins if it has more than one life; on its last life it
        // loses.
        if (plane->lives > 1 || (plane->lives == 1 && airborne))
            plane_wins(plane);
        else
            plane_loses(plane);
    }
}

void plane_leaves(Plane* plane)
{
    --client_count;
    for (Object_ref<Plane>& holder : score_holder) {
        if (holder.get() != plane)
            continue;
        // Cleared first, so a side with no other plane is left without a holder.
        holder = nullptr;
        for (Object* obj : world_objects) {
            Plane* other = dynamic_cast<Plane*>(obj);
            if (other && other != plane && other->colour == plane->colour) {
                other->score = plane->score;
                holder = other;
                break;
            }
        }
    }
}
