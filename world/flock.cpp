/*
 * Flies a flock to and fro, changing its wing picture every five updates, until a collision
 * scatters it. collide() adds the birds and marks timer, and the next update() returns false.
 */
#include "world/flock.h"

#include "world/bird.h"
#include "world/masks.h"
#include "world/smoke.h"
#include "world/world_link.h"

Flock::Flock(int x0, int y0, int dx0)
{
    x = Fixed(x0);
    y = Fixed(y0);
    dx = Fixed(dx0);
    dy = Fixed(0);
    flipped = false;
    timer = 5;
    width = height = 16;
    colour = colour_neutral;
    add_object(children, new Bird(this, 1));
}

bool Flock::update()
{
    if (timer == FLOCK_SCATTERED)
        return false;
    if (--timer == 0) {
        flipped = !flipped;
        timer = 5;
    }
    // Reversing before move() retraces the step that crossed the bound: 2632 with dx 3 goes back
    // to 2629.
    if (x.whole < 370 || x.whole > 2630)
        dx = Fixed(-dx.whole);
    move();
    const int wing = flipped ? 1 : 0;
    sprite = world_link().find_sprite(SPRITE_FLOC, wing, 0, 0, 0);
    mask = flock_masks[wing];
    return true;
}

bool Flock::on_radar() { return true; }

void Flock::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Smoke*>(other))
        return;
    for (int i = 0; i < 8; ++i)
        add_object(children, new Bird(this, i));
    timer = FLOCK_SCATTERED;
}
