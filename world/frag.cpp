/*
 * Moves explosion fragments under a simple fall and keeps sounding_frags equal to the number of
 * fragments registered as heard. Each way out, whether landing, end() or deletion, goes through
 * unregister_noise(), whose sliding test stops a fragment from being counted off twice. end() only
 * marks timer, and the following update() returns false.
 */
#include "world/frag.h"

#include "world/bird.h"
#include "world/flock.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/masks.h"
#include "world/rules.h"
#include "world/smoke.h"
#include "world/world_link.h"

// The sound manager reads it every tick.
int32_t sounding_frags = 0;

Frag::Frag(Fixed x0, Fixed y0, Fixed dx0, Fixed dy0, int kind, int colour0, bool sounding)
    : kind(kind), sounding(sounding)
{
    x = x0;
    y = y0;
    dx = dx0;
    dy = dy0;
    colour = colour0;
    timer = 3;
    speed = 0;
    counter = 0;
    width = height = 8;
    if (sounding)
        register_noise();
}

// A round set-up may delete fragments that are still heard.
Frag::~Frag() { unregister_noise(); }

// The Object field 'sliding' marks a fragment that is counted.
void Frag::register_noise()
{
    if (sliding)
        return;
    // Only the step from none to one restarts the tune; later fragments join the one playing.
    if (sounding_frags++ == 0)
        world_link().restart_fragment_tune();
    sliding = true;
}

void Frag::unregister_noise()
{
    if (!sliding)
        return;
    --sounding_frags;
    sliding = false;
}

void Frag::end()
{
    unregister_noise();
    timer = -1;
}

bool Frag::update()
{
    if (timer < 0) {
        unregister_noise();
        return false;
    }
    if (--timer == 0) {
        // Every third update the fall gains 1, and sideways speed loses 1 once the fragment is
        // descending.
        if (dy.whole < 0) {
            if (dx.whole > 0)
                --dx.whole;
            else if (dx.whole < 0)
                ++dx.whole;
        }
        // Kind 0 stops accelerating at min_speed, the other kinds at 10.
        const int limit = kind == 0 ? -min_speed : -10;
        if (dy.whole > limit)
            --dy.whole;
        timer = 3;
    }
    move();
    const int col = x.whole;
    // The column is checked first because it indexes ground directly.
    if (col < 0 || col >= FIELD_WIDTH || y.whole <= ground[col]) {
        unregister_noise();
        return false;
    }
    ++counter;
    const bool team1 = colour == colour_team1;
    sprite = world_link().find_sprite(SPRITE_FRAG, team1 ? 1 : 2, kind, 0, 0);
    mask = frag_masks[team1 ? 0 : 1][kind & 7];
    return true;
}

void Frag::collide(Object* other)
{
    if (dynamic_cast<Bird*>(other) || dynamic_cast<Flock*>(other) || dynamic_cast<Frag*>(other) ||
        dynamic_cast<Smoke*>(other))
        return;
    if (special_edition())
        return;
    if (kind == 0) {
        // A kind 0 fragment survives a hit that earns no points, so it can still be hit for 200
        // later.
        if (award_opponents_of_hitter(other, 200))
            end();
    } else {
        end();
    }
}

void Frag::make_sound()
{
    if (sounding)
        world_link().request_sound(KIND_FRAGMENTS, counter, nullptr);
}
