#include "presentation/graphics/drawing.h"

#include <allegro.h>

#include <algorithm>
#include <climits>

#include "presentation/graphics/graphics.h"
#include "presentation/graphics/sprites.h"
#include "world/ground.h"

const int logical_width = 320;
const int logical_height = 200;

namespace {
// Top screen row (bitmap rows, counted downward) of relative logical row h.
int top_row(int h, int ys) { return screen_height - (h + 1) * ys; }

// Writes into the back buffer by bitmap row, counted downward.  An 8-bit
// memory buffer, as the game's is, is written straight into its rows: the
// library's putpixel pays a bank switch for every pixel.  The game draws
// only in the library's default solid mode, which this matches.
class Pixel_writer {
public:
    Pixel_writer()
        : bmp(back_buffer), direct(bmp && is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 8)
    {
        // Copied, since a byte written may alias anything the buffer holds.
        if (direct && bmp->clip) {
            left = bmp->cl;
            right = bmp->cr;
            top = bmp->ct;
            bottom = bmp->cb;
        }
    }

    void put(int x, int row, int colour) const
    {
        if (!direct) {
            if (bmp)
                putpixel(bmp, x, row, colour);
            return;
        }
        if (x < left || x >= right || row < top || row >= bottom)
            return;
        bmp->line[row][x] = static_cast<unsigned char>(colour);
    }

private:
    BITMAP* bmp;
    bool direct;
    // Without clipping the library writes wherever it is told.
    int left = INT_MIN;
    int right = INT_MAX;
    int top = INT_MIN;
    int bottom = INT_MAX;
};

void put_at_row(int x, int row, int colour) { Pixel_writer().put(x, row, colour); }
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
    const int ys = vertical_scale();
    if (!back_buffer || !heights || xs <= 0)
        return;
    const Pixel_writer pixels;
    // Never more than a logical screen's width of heights: a wider window
    // must not read past the run the caller passed.
    const int columns = std::min(logical_width, (screen_width + xs - 1) / xs);
    const int white = colour_white;
    for (int i = 0; i < columns; ++i) {
        const int cur = heights[i] - view_bottom;
        const int prev = i == 0 ? cur : heights[i - 1] - view_bottom;
        const int x = i * xs;
        if (cur == prev) {
            pixels.put(x, top_row(cur, ys), white);
        } else if (cur > prev) {
            for (int row = top_row(cur, ys) + 1; row <= top_row(prev, ys); ++row)
                pixels.put(x, row, white);
        } else {
            for (int row = top_row(prev, ys); row <= top_row(cur, ys) - 1; ++row)
                pixels.put(x, row, white);
        }
        for (int k = 1; k < xs; ++k)
            pixels.put(x + k, top_row(cur, ys), white);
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
    const Pixel_writer pixels;
    const int green = colour_green, black = colour_black, width = screen_width;
    for (int x = 0; x < width; ++x)
        pixels.put(x, row, (x & 1) ? green : black);
}

void draw_terrain(int view_left, int view_bottom)
{
    // The view never starts so far right that fewer than 320 columns follow.
    const int left = std::clamp(view_left, 0, FIELD_WIDTH - logical_width);
    draw_ground_line(ground + left, view_bottom);
    draw_ceiling_line(view_bottom);
}
