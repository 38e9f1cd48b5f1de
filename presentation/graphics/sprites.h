#pragma once
// The sprite table: every picture a world object can show, by sprite name
// (set name and four hex digits, e.g. "plan0001"), each read from
// data/images/<name>.pcx when that file is sound, or else drawn from the
// built-in pictures.  Turned and mirrored planes and bombs are made once.

#include <map>
#include <string>

#include "presentation/world_services.h"

struct BITMAP;
struct RLE_SPRITE;

struct Sprite_entry {
    BITMAP* bitmap;  // owned by the entry
    int x_offset;    // screen pixels added where the picture is drawn
    int y_offset;
    // The same picture as runs of set pixels, made when the table takes the
    // entry; drawn far faster than a masked blit of the mostly clear bitmap.
    RLE_SPRITE* runs = nullptr;  // owned by the entry
};

// Names looked up but never made are kept with no entry.
extern std::map<std::string, Sprite_entry*> sprite_table;

// One picture from its file or the built-in image; with -F a built-in
// picture is also written to its file.
void load_sprite(const std::string& set, const unsigned char* image, int width, int height, int d1,
                 int d2, int d3, int d4, bool scaled);

// Fills the table with all 223 pictures, for the current screen.
void make_sprites();
// Releases every entry and empties the table; harmless when already empty.
void free_sprites();
