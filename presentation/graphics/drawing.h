#pragma once
#include <cstdint>

struct Sprite_entry;

// The world is drawn on a 320x200 logical screen, magnified by whole
// numbers.  Three kinds of coordinates are used below:
//   text    - screen pixels from the top-left corner, rows counted downward;
//   pixels  - screen pixels, rows counted upward from the bottom row (row 0);
//   sprites - like pixels, y being a logical row times the vertical scale,
//             the sprite's top row landing on that logical row's top row.
// Everything but clear_screen draws into back_buffer and clips at its edges;
// with no back buffer (no graphics up) drawing does nothing.
extern const int logical_width;
extern const int logical_height;

int horizontal_scale();  // screen_width / logical_width
int vertical_scale();    // screen_height / logical_height

void clear_screen();
void clear_back_buffer();
void begin_drawing();
void draw_text(int x, int y, int colour, bool transparent, const char* text);
void plot_pixel(int x, int y, int colour);
void plot_dot(int x, int y, int colour);
void put_sprite(int x, int y, const Sprite_entry* entry);
void present_frame();

// The white line along the top of each column's ground, for the columns of
// one screen width starting at heights[0].
void draw_ground_line(const int32_t* heights, int view_bottom);
// The dotted line at the world's ceiling.
void draw_ceiling_line(int view_bottom);
// Ground line from the cratered ground at view_left, then the ceiling.
void draw_terrain(int view_left, int view_bottom);
