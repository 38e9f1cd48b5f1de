#pragma once
// What presentation does for the world, as plain functions; the game's
// World_link passes the world's requests on to them.
#include "world/world_link.h"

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

void request_sound(Sound_kind kind, int value, Object* source);
bool play_one_shot(int index, Sound_kind kind, int value);
void restart_fragment_tune();
void forget_sound_source(Object* source);
void stop_all_sounds();

void flush_keys();

bool is_visible(Object* obj);
void draw_frame();
void draw_score(Plane* plane);
void redraw_scores();
void draw_lives(Plane* plane);
void draw_fuel_gauge(Plane* plane);
void draw_bomb_gauge(Plane* plane);
void draw_ammo_gauge(Plane* plane);
