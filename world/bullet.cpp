/*
 * Flies a bullet with the dx and dy it was given until its timer runs out, it leaves the field
 * sideways or it meets the ground; a collision merely shortens the timer.
 */
#include "world/bullet.h"

#include "world/bird.h"
#include "world/flock.h"
#include "world/ground.h"
#include "world/masks.h"
#include "world/smoke.h"
#include "world/world_link.h"

Bullet::Bullet(Object* shooter, Fixed dx0, Fixed dy0)
{
    x = shooter->x;
    x.whole += 8;
    y = shooter->y;
    y.whole -= 8;
    dx = dx0;
    dy = dy0;
    timer = 10;
    width = height = 1;
    colour = shooter->colour;
    speed = 0;
}

bool Bullet::update()
{
    // Counting down first, a timer of 10 gives nine moves and ends on the tenth update.
    if (--timer == 0)
        return false;
    move();
    const int col = x.whole;
    if (col < 0 || col >= FIELD_WIDTH || y.whole <= ground[col])
        return false;
    sprite = world_link().find_sprite(SPRITE_PIXE, 0, 0, 0, 0);
    mask = pixel_mask;
    return true;
}

void Bullet::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Smoke*>(other))
        return;
    // The next update's countdown then reaches zero and returns false.
    timer = 1;
}
