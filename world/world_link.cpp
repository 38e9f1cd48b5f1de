/*
 * Gives the world's outside calls defaults that do nothing or report nothing, so the world can run
 * with no link installed and a derived link need override only what it uses.
 */
#include "world/world_link.h"

namespace {
World_link null_link;
World_link* installed = &null_link;
}  // namespace

Sprite_entry* World_link::find_sprite(Sprite_set, int, int, int, int) { return nullptr; }
void World_link::request_sound(Sound_kind, int, Object*) {}
bool World_link::play_one_shot(int, Sound_kind, int) { return false; }
void World_link::restart_fragment_tune() {}
void World_link::forget_sound_source(Object*) {}
void World_link::stop_all_sounds() {}
void World_link::flush_keys() {}
bool World_link::is_visible(Object*) { return false; }
void World_link::draw_frame() {}
void World_link::draw_score(Plane*) {}
void World_link::redraw_scores() {}
void World_link::draw_lives(Plane*) {}
void World_link::draw_fuel_gauge(Plane*) {}
void World_link::draw_bomb_gauge(Plane*) {}
void World_link::draw_ammo_gauge(Plane*) {}
void World_link::wait_ticks(int) {}

World_link& world_link() { return *installed; }
// Null is swapped for null_link, so world_link can dereference installed unchecked. An installed
// link must outlive its use here.
void set_world_link(World_link* link) { installed = link ? link : &null_link; }
