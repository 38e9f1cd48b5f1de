/*
 * Places a puff at a fixed offset from its plane, then on each update keeps it only while its
 * countdown runs and that plane is crashed, falling or damaged.
 */
#include "world/smoke.h"

#include "world/masks.h"
#include "world/plane.h"
#include "world/world_link.h"

Smoke::Smoke(Plane* plane) : source(plane)
{
    x = Fixed(plane->x.whole + 8);
    y = Fixed(plane->y.whole - 8);
    timer = 10;
    width = height = 1;
    colour = plane->colour;
}

bool Smoke::update()
{
    // The timer starts at 10, so the tenth update returns false whatever the plane does.
    if (--timer == 0)
        return false;
    // A plane that has left the world leaves its trail to vanish with it.
    Plane* plane = source.get();
    if (!plane)
        return false;
    switch (plane->state) {
    case PLANE_CRASHED:
    case PLANE_FALLING:
    case PLANE_DAMAGED:
    case PLANE_DAMAGED_STALLED:
        sprite = world_link().find_sprite(SPRITE_PIXE, colour == colour_team1 ? 1 : 2, 0, 0, 0);
        mask = pixel_mask;
        return true;
    default: return false;
    }
}
