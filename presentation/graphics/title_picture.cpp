/*
 * Unpacks the run-length coded title card into one value a pixel, paints those values in the
 * game's colours on a bitmap of the card's own size, and stretches that over the target. The
 * colours and the screen size are read at drawing time, so graphics must be up before the card is
 * shown.
 */
#include "presentation/graphics/title_picture.h"

#include <allegro.h>

#include "presentation/graphics/graphics.h"

namespace {
// 320 / 4 x 200 / 2 = 8000 bytes, half of the picture's rows.
constexpr int BANK_BYTES = title_width / 4 * title_height / 2;

void put_byte(unsigned char (&pixels)[title_height][title_width], int bank, int n, unsigned char b)
{
    // A bank holds alternate rows of 80 bytes: byte 81 of bank 1 lands on row 2 x 1 + 1 = 3, from
    // column 4. The byte 0x1B then gives the pixels 0, 1, 2, 3.
    const int row = 2 * (n / 80) + bank;
    const int column = 4 * (n % 80);
    for (int k = 0; k < 4; ++k)
        pixels[row][column + k] = (b >> (6 - 2 * k)) & 3;
}
}  // namespace

std::size_t decode_title_picture(const unsigned char* data, std::size_t size,
                                 unsigned char (&pixels)[title_height][title_width])
{
    std::size_t at = 0;
    for (int bank = 0; bank < 2; ++bank) {
        int n = 0;
        while (n < BANK_BYTES) {
            if (at >= size)
                return 0;
            const unsigned char control = data[at++];
            const int count = control & 0x7F;
            // The top bit marks a repeat and the low seven bits the count: 0x83 followed by 0xE4
            // writes 0xE4 three times. Repeats past the bank's end are counted but not written.
            if (control & 0x80) {
                if (at >= size)
                    return 0;
                const unsigned char b = data[at++];
                for (int i = 0; i < count; ++i, ++n)
                    if (n < BANK_BYTES)
                        put_byte(pixels, bank, n, b);
            } else {
                // A literal run that passes the bank's end still owns its bytes.
                for (int i = 0; i < count; ++i, ++n) {
                    if (at >= size)
                        return 0;
                    const unsigned char b = data[at++];
                    if (n < BANK_BYTES)
                        put_byte(pixels, bank, n, b);
                }
            }
        }
    }
    return at;
}

void draw_title_picture(BITMAP* target, int width, int height)
{
    if (!target)
        return;
    // Static keeps these 64000 bytes off the stack; they are decoded afresh on each call.
    static unsigned char pixels[title_height][title_width];
    decode_title_picture(title_picture_data, title_picture_size, pixels);
    BITMAP* card = create_bitmap(title_width, title_height);
    if (!card)
        return;
    const int colours[4] = {colour_black, colour_team1, colour_team2, colour_white};
    for (int y = 0; y < title_height; ++y)
        for (int x = 0; x < title_width; ++x)
            putpixel(card, x, y, colours[pixels[y][x]]);
    stretch_blit(card, target, 0, 0, title_width, title_height, 0, 0, width, height);
    destroy_bitmap(card);
}

void show_title_picture() { draw_title_picture(screen, screen_width, screen_height); }
