#pragma once

struct BITMAP;

#include "presentation/world_link.h"  // the colours

extern int screen_width;
extern int screen_height;
extern BITMAP* back_buffer;

void graphics_init();
void graphics_exit();
