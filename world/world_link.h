#pragma once
// Everything the world needs from above it, and nothing more: picture
// handles, sound requests, the few display updates that follow a changed
// value, and waiting between frames.  The game installs its own link; until
// then a null link finds no pictures, plays nothing and draws nothing.  The
// collision shapes are not the link's: they are rules (world/masks.h).

#include <cstdint>

#include "world/colours.h"

class Object;
class Plane;
struct Sprite_entry;

enum Sprite_set {
    SPRITE_BOMB = 0,
    SPRITE_TARG = 1,
    SPRITE_DEBR = 2,
    SPRITE_FRAG = 3,
    SPRITE_PLAN = 4,
    SPRITE_FINA = 5,
    SPRITE_FALL = 6,
    SPRITE_FLOC = 7,
    SPRITE_BIRD = 8,
    SPRITE_OX = 9,
    SPRITE_PIXE = 10,
};

enum Sound_kind {
    KIND_TITLE = 5,
    KIND_FRAGMENTS = 10,
    KIND_BOMB_FALL = 20,
    KIND_SHOT = 30,
    KIND_PLANE_FALL = 40,
    KIND_SPUTTER = 50,
    KIND_ENGINE = 60,
};
class World_link {
public:
    virtual ~World_link() = default;

    virtual Sprite_entry* find_sprite(Sprite_set set, int d1, int d2, int d3, int d4);

    virtual void request_sound(Sound_kind kind, int value, Object* source);
    virtual bool play_one_shot(int index, Sound_kind kind, int value);
    virtual void restart_fragment_tune();  // a new burst of explosions starts the melody over
    // Every object calls this as it is deleted, so that no sound or request
    // outlives it or passes to a new object at the same address.
    virtual void forget_sound_source(Object* source);
    virtual void stop_all_sounds();  // the player muted the game

    virtual void flush_keys();  // presses so far are dropped

    virtual bool is_visible(Object* obj);
    virtual void draw_frame();
    virtual void draw_score(Plane* plane);
    virtual void redraw_scores();
    virtual void draw_lives(Plane* plane);
    virtual void draw_fuel_gauge(Plane* plane);
    virtual void draw_bomb_gauge(Plane* plane);
    virtual void draw_ammo_gauge(Plane* plane);

    // Lets at least this many timer ticks pass, the keys pressed meanwhile dropped.
    virtual void wait_ticks(int ticks);
};

World_link& world_link();
// Installs a link (not owned); nullptr puts the null link back.
void set_world_link(World_link* link);
