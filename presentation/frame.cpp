#include "presentation/frame.h"

// The frame picture arrives with the drawing code.
bool is_visible(Object*) { return false; }
void draw_frame() {}
void draw_score(Plane*) {}
void redraw_scores() {}
void draw_lives(Plane*) {}
void draw_fuel_gauge(Plane*) {}
void draw_bomb_gauge(Plane*) {}
void draw_ammo_gauge(Plane*) {}
