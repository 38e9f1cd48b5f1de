#pragma once
#include <cstddef>

// The built-in title card: 320x200 pixels of 2 bits, run-length coded in two
// banks (even rows, then odd rows).  Made by tools/encode_title.py.
extern const unsigned char title_picture_data[];
extern const std::size_t title_picture_size;

constexpr int title_width = 320;
constexpr int title_height = 200;

// Decodes a coded stream into pixel values 0-3 and returns how many of its
// bytes it used, or 0 when the stream ended before the picture was complete.
std::size_t decode_title_picture(const unsigned char* data, std::size_t size,
                                 unsigned char (&pixels)[title_height][title_width]);

struct BITMAP;

// Decodes the built-in card and stretches it over width x height of target.
void draw_title_picture(BITMAP* target, int width, int height);
// The same, straight onto the screen (not the back buffer).
void show_title_picture();
