#pragma once
// The pictures the program carries, 2 bits a pixel (0 clear, 1 team-1 colour,
// 2 team-2 colour, 3 white), rows top down, (width + 3) / 4 bytes a row,
// leftmost pixel in the top two bits.  Blocks with sides hold team 1 first.

struct BITMAP;

extern const unsigned char bomb_images[2][8][16];    // by direction 0-7
extern const unsigned char target_images[2][4][64];  // by target kind 0-3
extern const unsigned char debris_images[2][64];
extern const unsigned char frag_images[3][8][16];     // colour set, kind
extern const unsigned char plane_images[2][32][64];   // headings upright, then inverted
extern const unsigned char fly_off_images[2][4][64];  // frame 0 a dot .. 3 largest
extern const unsigned char falling_images[2][2][64];  // upright, inverted
extern const unsigned char flock_images[2][64];       // wing frames
extern const unsigned char bird_images[2][2];         // wings down, wings up (4x2)
extern const unsigned char ox_images[2][64];          // alive, dead
extern const unsigned char pixel_images[3][1];        // white, team 1, team 2

// A new bitmap of the picture in the game's colours, value 0 left
// transparent; when scaled, each pixel becomes a block of the screen scales.
BITMAP* decode_builtin_sprite(const unsigned char* image, int width, int height, bool scaled);
