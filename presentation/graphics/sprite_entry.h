#pragma once

struct BITMAP;

// One picture of the sprite table: the image and where it sits relative to
// the point it is drawn at.
struct Sprite_entry {
    BITMAP* bitmap = nullptr;  // owned by the entry
    int x_offset = 0;
    int y_offset = 0;
};
