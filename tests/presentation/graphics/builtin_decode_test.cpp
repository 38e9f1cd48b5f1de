/*
 * Decodes packed two-bit pictures into bitmaps and compares them pixel by pixel. The first test
 * fixes the packing with hand-made bytes, the second tries very small built-in pictures, and the
 * third checks enlargement by decoding one picture both plain and scaled. A Fake_screen stands
 * during each decoding.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "presentation/graphics/builtin_images.h"
#include "presentation/graphics/graphics.h"
#include "support/allegro_headless.h"

namespace {

// 0x1B is 00 01 10 11 in bits: clear, team 1, team 2, white. A row starts on a new byte, so the
// fifth pixel takes the top bits of 0xC0 and the other six are padding. In 0x7F the padding bits
// are set and must not show.
TEST(Decode, FourPixelsAByteLeftmostInTheTopBits)
{
    Fake_screen screen;
    // 5x2: a row takes two bytes, the second holding one pixel.
    const unsigned char image[] = {0x1B, 0xC0, 0xE4, 0x7F};
    BITMAP* bmp = decode_builtin_sprite(image, 5, 2, false);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->w, 5);
    EXPECT_EQ(bmp->h, 2);
    const int t = colour_team1, m = colour_team2, w = colour_white;
    const int expected[2][5] = {{0, t, m, w, w}, {w, m, t, 0, t}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(getpixel(bmp, c, r), expected[r][c]) << c << "," << r;
    destroy_bitmap(bmp);
}

TEST(Decode, BirdAndPixelSizes)
{
    Fake_screen screen;
    BITMAP* bird = decode_builtin_sprite(bird_images[0], 4, 2, false);
    EXPECT_EQ(getpixel(bird, 1, 0), colour_white);
    EXPECT_EQ(getpixel(bird, 0, 0), 0);
    EXPECT_EQ(getpixel(bird, 0, 1), colour_white);
    EXPECT_EQ(getpixel(bird, 2, 1), colour_white);
    destroy_bitmap(bird);

    // A single pixel still takes a whole byte, of which just the top two bits count.
    BITMAP* pixel = decode_builtin_sprite(pixel_images[2], 1, 1, false);
    EXPECT_EQ(pixel->w, 1);
    EXPECT_EQ(pixel->h, 1);
    EXPECT_EQ(getpixel(pixel, 0, 0), colour_team2);
    destroy_bitmap(pixel);
}

TEST(Decode, ScaledPixelsBecomeBlocksAndClearStaysClear)
{
    // The scales are the screen's size over 320 by 200, rounded down: 600 / 200 is 3, 480 / 200 is
    // 2.
    for (auto [w, h, sx, sy] :
         {std::tuple{640, 480, 2, 2}, std::tuple{960, 600, 3, 3}, std::tuple{320, 200, 1, 1}}) {
        Fake_screen screen(w, h);
        BITMAP* small = decode_builtin_sprite(plane_images[0][0], 16, 16, false);
        BITMAP* big = decode_builtin_sprite(plane_images[0][0], 16, 16, true);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->w, 16 * sx);
        EXPECT_EQ(big->h, 16 * sy);
        // Dividing leads back to the source pixel: at scale 3, columns 0 to 2 of the big picture
        // all match column 0 of the small one. Clear pixels are compared like the others.
        for (int y = 0; y < big->h; ++y)
            for (int x = 0; x < big->w; ++x)
                ASSERT_EQ(getpixel(big, x, y), getpixel(small, x / sx, y / sy)) << x << "," << y;
        destroy_bitmap(small);
        destroy_bitmap(big);
    }
}

}  // namespace
