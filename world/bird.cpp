/*
 * Moves one bird per update and lets collisions steer the next one: collide only leaves an order
 * in timer, which update carries out by returning false or by bouncing. Straying out of bounds
 * leaves the same bounce order.
 */
#include "world/bird.h"

#include "world/clock.h"
#include "world/flock.h"
#include "world/ground.h"
#include "world/masks.h"
#include "world/smoke.h"
#include "world/world_link.h"

namespace {
// Where each of a flock's eight birds starts and how it flies off.
constexpr int BX[8] = {8, 3, 0, 6, 7, 14, 10, 12};
constexpr int BY[8] = {16, 1, 8, 3, 12, 10, 7, 14};
constexpr int BDX[8] = {-2, 2, -3, 3, -1, 1, 0, 0};
constexpr int BDY[8] = {-1, -2, -1, -2, -1, -2, -1, -2};
}  // namespace

Bird::Bird(Flock* flock, int number)
{
    const int i = number & 7;
    x = flock->x;
    x.whole += BX[i];
    y = flock->y;
    y.whole -= BY[i];
    dx = Fixed(BDX[i]);
    dy = Fixed(BDY[i]);
    flipped = false;
    timer = 4;
    width = 4;
    height = 2;
    colour = flock->colour;
}

bool Bird::update()
{
    if (timer == BIRD_DIES)
        return false;
    if (timer == BIRD_BOUNCES) {
        dy = Fixed(-dy.whole);
        // With a counter of 0 or more this gives -4 to 3: a count of 13 gives 5 - 4 = 1.
        dx = Fixed(frame_counter % 8 - 4);
        timer = 4;
    } else if (--timer == 0) {
        flipped = !flipped;
        timer = 4;
    }
    move();
    const int wing = flipped ? 1 : 0;
    const int col = x.whole;
    if (col >= 0 && col < FIELD_WIDTH && ground[col] < y.whole && y.whole <= CEILING - 1) {
        sprite = world_link().find_sprite(SPRITE_BIRD, wing, 0, 0, 0);
        mask = bird_masks[wing];
        return true;
    }
    // Out of bounds: dy is taken back off y and the bird has no sprite this frame; the next update
    // reverses dy.
    y -= dy;
    timer = BIRD_BOUNCES;
    sprite = nullptr;
    mask = bird_masks[wing];
    return true;
}

void Bird::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Smoke*>(other))
        return;
    timer = award_opponents_of_hitter(other, 25) ? BIRD_DIES : BIRD_BOUNCES;
}
