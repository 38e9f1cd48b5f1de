#pragma once

struct BITMAP;

#include "world/colours.h"

extern int screen_width;
extern int screen_height;
extern BITMAP* back_buffer;

// Whole-number magnification of the 320x200 world on this screen; at least 1,
// so pictures can be made before any screen is open.
int sprite_scale_x();
int sprite_scale_y();

void graphics_init();
void graphics_exit();
