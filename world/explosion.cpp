// Explosions, craters and the points they bring.
#include <algorithm>

#include "world/bomb.h"
#include "world/bullet.h"
#include "world/frag.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/object.h"
#include "world/plane.h"
#include "world/round_state.h"
#include "world/rules.h"
#include "world/world_link.h"

namespace {
constexpr int SEED_MULTIPLIER = 7491;
constexpr int16_t SEED_FOR_ZERO = 10129;

// Fragment kind from its position; the -D rules also move the seed on.
int fragment_kind(int px, int py, int d)
{
    // Here the seed is only read, so equal inputs give equal kinds. The top three bits of the
    // product's low word give 0 to 7, and unsigned arithmetic lets the product wrap.
    if (!special_edition()) {
        const uint32_t p = static_cast<uint32_t>(px) * static_cast<uint32_t>(py) *
                           static_cast<uint32_t>(static_cast<int32_t>(seed)) *
                           static_cast<uint32_t>(SEED_MULTIPLIER) * static_cast<uint32_t>(d);
        return static_cast<int>((p & 0xFFFF) >> 13);
    }
    const uint32_t p = static_cast<uint32_t>(px) * static_cast<uint32_t>(py) *
                           static_cast<uint32_t>(static_cast<int32_t>(seed)) +
                       static_cast<uint32_t>(SEED_MULTIPLIER);
    seed = static_cast<int16_t>(p & 0xFFFF);
    // A zero seed would cancel the position out of the next product. The replacement 10129 gives
    // kind 6: 10129 >> 6 is 158, and 158 & 7 is 6.
    if (seed == 0)
        seed = SEED_FOR_ZERO;
    return (seed >> 6) & 7;
}
}  // namespace

int explosion_power()
{
    // Full min_speed needs the seed's low three bits all set; otherwise it is half, rounded down,
    // so 5 gives 2.
    if (special_edition() && (seed & 7) == 7)
        return min_speed;
    return min_speed >> 1;
}

// Throws one fragment for each direction d from 1 to 15 in strides of step, adding the object's
// own velocity to the outward one. Step 2 makes 8 fragments, step 1 makes 15. Under the special
// edition each fragment moves the seed on, so the order of the loop affects the kinds.
void Object::explode(int power, int step, bool lead, bool noisy)
{
    if (step < 1)
        step = 1;  // a zero step would never leave the loop
    int base_dx = dx.whole, base_dy = dy.whole;
    if (special_edition()) {
        base_dx >>= 2;
        base_dy >>= 2;
    }
    for (int d = 1; d <= 15; d += step) {
        // With power 2 and a sine of 181 the product is 362, which becomes whole 1 and fraction
        // 27136.
        const Fixed u = fixed_from_product(power * sine_table[(d + 4) & 15]);
        const Fixed v = fixed_from_product(power * sine_table[d & 15]);
        Fixed fdx(base_dx + u.whole, u.fraction);
        Fixed fdy(base_dy + v.whole, v.fraction);
        const int px = x.whole + fdx.whole + (width >> 1);
        const int py = y.whole + fdy.whole + (height >> 1);
        int kind = fragment_kind(px, py, d);
        // At most one fragment per explosion is turned into the lead: the first that draws kind 0
        // or 7. It takes the object's undivided horizontal speed and drops at min_speed, but its
        // starting point still comes from the velocity computed before.
        if (lead && (kind == 0 || kind == 7)) {
            kind = 0;
            fdx.whole = dx.whole;
            fdy.whole = -min_speed;
            lead = false;
        }
        // Kind 0 stays silent even in a noisy explosion.
        const bool sounding = noisy && kind != 0;
        add_object(children, new Frag(Fixed(px), Fixed(py), fdx, fdy, kind, colour, sounding));
    }
}

void Object::make_crater()
{
    // Centres the 8 columns under the object: a width of 16 starts them at x + 4.
    const int start = x.whole + (width - 8) / 2;
    for (int j = 0; j < 8; ++j) {
        const int col = start + j;
        if (col < 0 || col >= FIELD_WIDTH)
            continue;
        // Repeated blasts stop 20 below the original terrain and never dig under 20: original
        // ground 50 stops at 30, original 30 stops at 20.
        const int floor = std::max(20, initial_ground[col] - 20);
        ground[col] = std::max(ground[col] - crater_depth[j], floor);
    }
}

void Object::award_opponents(int points)
{
    if (game_mode == MODE_NETWORK) {
        // Slot 0 belongs to team 1, so an object of team 1 gives its points to slot 1 and any
        // other to slot 0.
        Plane* holder = score_holder[colour == colour_team1 ? 1 : 0];
        // A side whose holder has left keeps no score.
        if (!holder)
            return;
        holder->score = static_cast<int16_t>(holder->score + points);
        world_link().draw_score(holder);
        return;
    }
    Plane* holder = score_holder[0];
    if (!holder)
        return;
    // Outside network games one score serves both directions: team 1 objects lower it, others
    // raise it.
    const int change = colour == colour_team1 ? -points : points;
    holder->score = static_cast<int16_t>(holder->score + change);
    world_link().draw_score(holder);
}

bool award_opponents_of_hitter(Object* hitter, int points)
{
    if (!hitter)
        return false;
    bool counts = dynamic_cast<Bullet*>(hitter) || dynamic_cast<Bomb*>(hitter);
    if (const Plane* plane = dynamic_cast<const Plane*>(hitter)) {
        const bool flying =
            !plane->on_ground && (plane->state == PLANE_FLYING || plane->state == PLANE_DAMAGED);
        // A falling plane counts only while its counter is exactly 10.
        const bool just_shot_down = plane->state == PLANE_FALLING && plane->counter == 10;
        counts = flying || just_shot_down;
    }
    // The hitter's colour decides who gains, not the colour of what was hit.
    if (counts)
        hitter->award_opponents(points);
    return counts;
}
