#include "world/world_hash.h"

#include <cstring>
#include <typeinfo>

#include "world/bird.h"
#include "world/clock.h"
#include "world/collisions.h"
#include "world/computerplane.h"
#include "world/frag.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/ox.h"
#include "world/plane.h"
#include "world/round_state.h"
#include "world/smoke.h"
#include "world/target.h"

namespace {

class Digest {
public:
    void add(int64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            state ^= static_cast<uint8_t>(v >> (8 * i));
            state *= 0x100000001B3ull;
        }
    }
    void add_fixed(Fixed f)
    {
        add(f.whole);
        add(f.fraction);
    }
    void add_text(const char* text)
    {
        for (; *text; ++text) {
            state ^= static_cast<uint8_t>(*text);
            state *= 0x100000001B3ull;
        }
        add(int64_t{0});
    }
    uint64_t value() const { return state; }

private:
    uint64_t state = 0xCBF29CE484222325ull;
};

// Position of an object in the world list; -1 for none or one not in it.
int64_t place_of(const Object* target)
{
    if (!target)
        return -1;
    int64_t i = 0;
    for (const Object* obj : world_objects) {
        if (obj == target)
            return i;
        ++i;
    }
    return -2;
}

// Every copy of a network game holds its own player's plane as the local
// class and the others as remote ones; to the world they are all planes.
const char* class_tag(const Object& o)
{
    if (dynamic_cast<const Computerplane*>(&o))
        return "computer plane";
    if (dynamic_cast<const Plane*>(&o))
        return "plane";
    return typeid(o).name();
}

void add_object_fields(Digest& h, const Object& o)
{
    h.add_text(class_tag(o));
    h.add_fixed(o.x);
    h.add_fixed(o.y);
    h.add_fixed(o.dx);
    h.add_fixed(o.dy);
    h.add(o.heading);
    h.add(o.flipped);
    h.add(o.speed);
    h.add(o.firing);
    h.add(o.counter);
    h.add(o.timer);
    h.add(o.width);
    h.add(o.height);
    h.add(o.colour);
    h.add(o.sprite != nullptr);
    h.add(o.mask != nullptr);
    h.add(o.slide_rate);
    h.add(static_cast<int64_t>(o.children.size()));
}

void add_plane_fields(Digest& h, const Plane& p)
{
    for (int64_t v :
         {int64_t{p.outcome},        int64_t{p.state},          int64_t{p.jolted},
          int64_t{p.lives},          int64_t{p.lives_at_start}, int64_t{p.score},
          int64_t{p.ammo},           int64_t{p.bombs},          int64_t{p.on_ground},
          int64_t{p.outcome_timer},  int64_t{p.home_x},         int64_t{p.home_y},
          int64_t{p.faces_left},     int64_t{p.jolt_dx},        int64_t{p.jolt_dy},
          int64_t{p.throttle},       int64_t{p.turn},           int64_t{p.bomb_request},
          int64_t{p.bomb_delay},     int64_t{p.homing},         int64_t{p.unlimited_fuel},
          int64_t{p.unlimited_ammo}, int64_t{p.unlimited_bombs}})
        h.add(v);
}

void add_class_fields(Digest& h, const Object& o)
{
    if (const Plane* p = dynamic_cast<const Plane*>(&o)) {
        add_plane_fields(h, *p);
        if (const Computerplane* cp = dynamic_cast<const Computerplane*>(p)) {
            h.add(cp->attack_anywhere);
            h.add(cp->zone_left);
            h.add(cp->zone_right);
            h.add(place_of(cp->target.get()));
        }
    } else if (const Frag* f = dynamic_cast<const Frag*>(&o)) {
        h.add(f->kind);
    } else if (const Smoke* s = dynamic_cast<const Smoke*>(&o)) {
        h.add(place_of(s->source.get()));
    } else if (const Target* t = dynamic_cast<const Target*>(&o)) {
        h.add(t->kind);
        h.add(t->destroyed);
    } else if (const Ox* ox = dynamic_cast<const Ox*>(&o)) {
        h.add(ox->dead);
    }
}

}  // namespace

uint64_t world_hash()
{
    Digest h;
    // What each copy keeps for its own player alone (which plane is local,
    // "THE END", a quit, the moment its round ends) stays out, and so does
    // what only the sound keeps: the timer's ticks and what is on screen
    // change it.
    h.add(frame_counter);
    h.add(latency_phase);
    h.add(seed);
    h.add(min_speed);
    h.add(max_speed);
    h.add(fire_range2);
    h.add(carried_score);
    h.add(jolt_x);
    h.add(jolt_y);
    h.add(place_of(score_holder[0].get()));
    h.add(place_of(score_holder[1].get()));
    for (int32_t g : ground)
        h.add(g);
    h.add(static_cast<int64_t>(world_objects.size()));
    for (const Object* obj : world_objects) {
        add_object_fields(h, *obj);
        add_class_fields(h, *obj);
    }
    return h.value();
}
