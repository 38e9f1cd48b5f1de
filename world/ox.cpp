/*
 * Keeps a motionless ox whose first real hit sets dead, from which update() picks the sprite and
 * mask.
 */
#include "world/ox.h"

#include "world/bird.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/masks.h"
#include "world/smoke.h"
#include "world/world_link.h"

Ox::Ox(int x0, int y0)
{
    traits |= TRAIT_OX;
    x = Fixed(x0);
    y = Fixed(y0);
    dx = dy = Fixed(0);
    width = height = 16;
    colour = colour_team1;
}

bool Ox::update()
{
    const int d = dead ? 1 : 0;
    sprite = world_link().find_sprite(SPRITE_OX, d, 0, 0, 0);
    mask = ox_masks[d];
    return true;
}

void Ox::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Smoke*>(other))
        return;
    if (dead || dynamic_cast<Frag*>(other))
        return;
    // The result is ignored: the ox dies even when the hitter, such as a plane on the ground,
    // earns nobody points.
    award_opponents_of_hitter(other, 200);
    dead = 1;
}
