#pragma once
// Everything the world needs from presentation, and nothing more: picture
// handles, collision shapes, side colours, sound requests and the few
// display updates that follow a changed value.  All of it works without a
// screen: with no graphics up, find_sprite finds nothing and drawing is a
// no-op.

#include <cstdint>

class Object;
class Plane;
struct Sprite_entry;
typedef unsigned char Collision_mask;

// --- sprites ---------------------------------------------------------------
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
Sprite_entry* find_sprite(Sprite_set set, int d1, int d2, int d3, int d4);

// --- collision shapes: one bit per pixel, rows top down ----------------------
extern const Collision_mask bomb_masks[8][8];
extern const Collision_mask target_masks[5][32];
extern const Collision_mask frag_masks[2][8][8];
extern const Collision_mask plane_masks[16][32];
extern const Collision_mask plane_inverted_masks[16][32];
extern const Collision_mask fly_off_masks[4][32];
extern const Collision_mask falling_masks[2][32];
extern const Collision_mask flock_masks[2][32];
extern const Collision_mask bird_masks[2][2];
extern const Collision_mask ox_masks[2][32];
extern const Collision_mask pixel_mask[1];

// --- colours (side colours tell friend from foe) ----------------------------
extern int colour_black;
extern int colour_team1;
extern int colour_team2;
extern int colour_white;
extern int colour_green;
extern int colour_neutral;
extern int colour_brown;

// --- sound --------------------------------------------------------------------
enum Sound_kind {
    KIND_TITLE = 5,
    KIND_FRAGMENTS = 10,
    KIND_BOMB_FALL = 20,
    KIND_SHOT = 30,
    KIND_PLANE_FALL = 40,
    KIND_SPUTTER = 50,
    KIND_ENGINE = 60,
};
void request_sound(Sound_kind kind, int value, Object* source);
bool play_one_shot(int index, Sound_kind kind, int value);
void restart_fragment_tune();  // a new burst of explosions starts the melody over
// Every object calls this as it is deleted, so that no sound or request
// outlives it or passes to a new object at the same address.
void forget_sound_source(Object* source);
void stop_all_sounds();        // the player muted the game

// --- the local player's keys ---------------------------------------------------
int read_controls();  // this frame's control word, through the history filter
void flush_keys();

// --- display updates between frames ---------------------------------------
bool is_visible(Object* obj);
void draw_frame();
void draw_score(Plane* plane);
void redraw_scores();
void draw_lives(Plane* plane);
void draw_fuel_gauge(Plane* plane);
void draw_bomb_gauge(Plane* plane);
void draw_ammo_gauge(Plane* plane);
