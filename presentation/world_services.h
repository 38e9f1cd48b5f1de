#pragma once
// What presentation does for the world, as plain functions; the game's
// World_link passes the world's requests on to them.
#include "world/world_link.h"

Sprite_entry* find_sprite(Sprite_set set, int d1, int d2, int d3, int d4);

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
