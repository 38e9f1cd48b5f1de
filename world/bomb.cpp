/*
 * Carries a bomb from release to burst. update speeds up the fall through fall_step, moves the
 * bomb and picks the picture and mask for its direction; collide bursts it and sets timer to -1,
 * which makes the next update return false. The falling sound's slide is stopped on a burst or on
 * leaving the field.
 */
#include "world/bomb.h"

#include "world/bird.h"
#include "world/flock.h"
#include "world/ground.h"
#include "world/masks.h"
#include "world/plane.h"
#include "world/smoke.h"
#include "world/world_link.h"

Bomb::Bomb(Plane* plane)
{
    traits |= TRAIT_BOMB;
    dx = Fixed(plane->dx.whole);
    dy = Fixed(plane->dy.whole);
    // Released at right angles to the heading, towards the plane's belly.
    const int a = (plane->flipped ? plane->heading + 4 : plane->heading - 4) & 15;
    // Heading 0 unflipped gives a = (0 - 4) & 15 = 12, so x reads the table at 0 and y at 12, a
    // quarter turn apart.
    x = Fixed(plane->x.whole + ((10 * sine_table[(a + 4) & 15]) >> 8) + 4);
    y = Fixed(plane->y.whole + ((10 * sine_table[a]) >> 8) - 4);
    timer = 5;
    width = height = 8;
    colour = plane->colour;
}

void Bomb::fall_step()
{
    if (--timer != 0)
        return;
    // Once falling, sideways speed shrinks by one towards zero at each step; dy stops at -10.
    if (dy.whole < 0) {
        if (dx.whole > 0)
            --dx.whole;
        else if (dx.whole < 0)
            ++dx.whole;
    }
    if (dy.whole > -10)
        --dy.whole;
    timer = 5;
}

bool Bomb::update()
{
    if (timer < 0)
        return false;
    fall_step();
    if (dy.whole <= 0)
        start_slide(KIND_BOMB_FALL);
    move();
    if (x.whole < 0 || x.whole >= FIELD_WIDTH || y.whole < 0) {
        stop_slide();
        return false;
    }
    const int d = motion_direction();
    sprite = world_link().find_sprite(SPRITE_BOMB, colour == colour_team1 ? 0 : 1, d, 0, 0);
    mask = bomb_masks[d];
    return true;
}

bool Bomb::on_radar() { return true; }

void Bomb::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Smoke*>(other))
        return;
    const bool heard =
        world_link().is_visible(this) && world_link().play_one_shot(0, KIND_FRAGMENTS, 0);
    explode(explosion_power(), 2, false, !heard);
    timer = -1;
    // No other object means the bomb met the ground.
    if (!other)
        make_crater();
    stop_slide();
}

void Bomb::make_sound()
{
    if (dy.whole <= 0)
        world_link().request_sound(KIND_BOMB_FALL, -y.whole, this);
}
