#include "presentation/graphics/drawing.h"

#include <allegro.h>

#include <algorithm>

#include "presentation/graphics/graphics.h"
#include "presentation/graphics/sprites.h"
#include "world/ground.h"

const int logical_width = 320;
const int logical_height = 200;

namespace {
// Top screen row (bitmap rows, counted downward) of relative logical row h.
int top_row(int h) { return screen_height - (h + 1) * vertical_scale(); }

// An 8-bit memory buffer, as the game's is, is written straight into its
// rows: the library's putpixel pays a bank switch for every pixel.  The
// game draws only in the library's default solid mode, which this matches.
bool writes_directly(BITMAP* bmp) { return is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 8; }

// Kept out of line, so that the direct write is inlined where lines are drawn.
[[gnu::noinline]] void put_through_library(BITMAP* bmp, int x, int row, int colour)
{
    putpixel(bmp, x, row, colour);
}

// A bitmap row, counted downward, straight into the buffer.
inline void put_at_row(int x, int row, int colour)
{
    BITMAP* bmp = back_buffer;
    if (!bmp)
        return;
    if (!writes_directly(bmp)) {
        put_through_library(bmp, x, row, colour);
        return;
    }
    if (bmp->clip && (x < bmp->cl || x >= bmp->cr || row < bmp->ct || row >= bmp->cb))
        return;
    bmp->line[row][x] = static_cast<unsigned char>(colour);
}
}  // namespace

int horizontal_scale() { return screen_width / logical_width; }
int vertical_scale() { return screen_height / logical_height; }

void clear_screen()
{
    if (screen)
        clear_bitmap(screen);
}

void clear_back_buffer()
{
    if (back_buffer)
        clear_to_color(back_buffer, 0);
}

void begin_drawing() {}

void draw_text(int x, int y, int colour, bool transparent, const char* text)
{
    if (back_buffer && text)
        textout_ex(back_buffer, font, text, x, y, colour, transparent ? -1 : colour_black);
}

void plot_pixel(int x, int y, int colour) { put_at_row(x, screen_height - y - 1, colour); }

void plot_dot(int x, int y, int colour) { plot_pixel(x, y, colour); }

void put_sprite(int x, int y, const Sprite_entry* entry)
{
    if (!back_buffer || !entry || !entry->bitmap)
        return;
    BITMAP* image = entry->bitmap;
    const int left = x + entry->x_offset;
    const int top = screen_height - vertical_scale() - y + entry->y_offset;
    // The runs leave out exactly the pixels a masked blit skips.
    if (entry->runs && entry->runs->color_depth == bitmap_color_depth(back_buffer))
        draw_rle_sprite(back_buffer, entry->runs, left, top);
    else
        masked_blit(image, back_buffer, 0, 0, left, top, image->w, image->h);
}

void present_frame()
{
    if (back_buffer && screen)
        blit(back_buffer, screen, 0, 0, 0, 0, screen_width, screen_height);
}

void draw_ground_line(const int32_t* heights, int view_bottom)
{
    const int xs = horizontal_scale();
    if (!back_buffer || !heights || xs <= 0)
        return;
    // Never more than a logical screen's width of heights: a wider window
    // must not read past the run the caller passed.
    const int columns = std::min(logical_width, (screen_width + xs - 1) / xs);
    const int white = colour_white;
    for (int i = 0; i < columns; ++i) {
        const int cur = heights[i] - view_bottom;
        const int prev = i == 0 ? cur : heights[i - 1] - view_bottom;
        const int x = i * xs;
        if (cur == prev) {
            put_at_row(x, top_row(cur), white);
        } else if (cur > prev) {
            for (int row = top_row(cur) + 1; row <= top_row(prev); ++row)
                put_at_row(x, row, white);
        } else {
            for (int row = top_row(prev); row <= top_row(cur) - 1; ++row)
                put_at_row(x, row, white);
        }
        for (int k = 1; k < xs; ++k)
            put_at_row(x + k, top_row(cur), white);
    }
}

// At the world's ceiling, whatever the size of the view.
void draw_ceiling_line(int view_bottom)
{
    if (!back_buffer)
        return;
    const int row = screen_height - (CEILING - view_bottom) * vertical_scale() - 1;
    if (row < 0 || row >= screen_height)
        return;
    for (int x = 0; x < screen_width; ++x)
        put_at_row(x, row, (x & 1) ? colour_green : colour_black);
}

void draw_terrain(int view_left, int view_bottom)
{
    // The view never starts so far right that fewer than 320 columns follow.
    const int left = std::clamp(view_left, 0, FIELD_WIDTH - logical_width);
    draw_ground_line(ground + left, view_bottom);
    draw_ceiling_line(view_bottom);
}
