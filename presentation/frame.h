#pragma once
#include <cstdint>
#include <string>

#include "presentation/world_services.h"

// The view follows the player's plane; both are worked out afresh each time.
int view_left();    // first world column of the view, 0 .. 3000 - 320
int view_bottom();  // altitude of the view's bottom row, at least 0

// Columns of the head-up display in a window of the present width.
int radar_left();     // r: the radar strip's first column
int radar_spacing();  // g: world columns per radar pixel

void draw_ground_strip();
void draw_radar_dot(Object* obj);
// A bar of 10 pixel rows from the bottom at column x: value of max filled.
void draw_gauge(int x, int value, int max, int colour);
std::string number_text(int16_t value);
