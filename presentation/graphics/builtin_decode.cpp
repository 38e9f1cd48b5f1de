/*
 * Unpacks a picture of 2 bits a pixel into an Allegro bitmap, stretched to the sprite scale on
 * request. The caller must destroy the result, which is null when a bitmap could not be created.
 */
#include <allegro.h>

#include "presentation/graphics/builtin_images.h"
#include "presentation/graphics/graphics.h"

BITMAP* decode_builtin_sprite(const unsigned char* image, int width, int height, bool scaled)
{
    BITMAP* small = create_bitmap(width, height);
    if (!small)
        return nullptr;
    clear_bitmap(small);
    const int colours[4] = {0, colour_team1, colour_team2, colour_white};
    const int row_bytes = (width + 3) / 4;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Column 5 lies in the row's second byte, shifted down by 4.
            int v = (image[r * row_bytes + c / 4] >> (6 - 2 * (c % 4))) & 3;
            if (v)
                putpixel(small, c, r, colours[v]);
        }
    if (!scaled)
        return small;

    BITMAP* large = create_bitmap(width * sprite_scale_x(), height * sprite_scale_y());
    if (large) {
        // stretch_sprite skips transparent pixels, so the background must be cleared beforehand.
        clear_bitmap(large);
        stretch_sprite(large, small, 0, 0, large->w, large->h);
    }
    destroy_bitmap(small);
    return large;
}
