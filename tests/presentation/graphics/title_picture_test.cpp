/*
 * Checks the decoder of the packed title picture with the built-in card and with small streams
 * made by hand, and then the drawing of the card at screen size. A stream fills two banks of 8000
 * bytes, the first for even rows and the second for odd ones, at four pixels a byte. A count byte
 * with its top bit set repeats the next byte; otherwise that many literal bytes follow. The
 * decoder returns the number of bytes it used, or 0 if the stream ends too soon.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "presentation/graphics/graphics.h"
#include "presentation/graphics/title_picture.h"
#include "support/allegro_headless.h"

namespace {

using Picture = unsigned char[title_height][title_width];

// Unwritten pixels keep a value no stream can give.
struct Canvas {
    // Decoded pixels are 0 to 3, so a remaining 0xEE marks a place the decoder never reached.
    Canvas() { std::memset(px, 0xEE, sizeof px); }
    int unwritten() const
    {
        int n = 0;
        for (auto& row : px)
            for (unsigned char v : row)
                n += v == 0xEE;
        return n;
    }
    Picture px;
};

// n equal picture bytes as repeat runs.
void repeat(std::vector<unsigned char>& s, int n, unsigned char b)
{
    // A count has seven bits, so longer stretches are split: 8000 bytes become 62 runs of 127 and
    // one of 126.
    for (; n > 0; n -= 127)
        s.insert(s.end(), {static_cast<unsigned char>(0x80 | std::min(n, 127)), b});
}

void fill_bank(std::vector<unsigned char>& s, unsigned char b) { repeat(s, 8000, b); }

TEST(Title_picture, BuiltInCardDecodesExactlyToItsLastByte)
{
    Canvas c;
    EXPECT_EQ(decode_title_picture(title_picture_data, title_picture_size, c.px),
              title_picture_size);
    EXPECT_EQ(c.unwritten(), 0);
}

TEST(Title_picture, BuiltInCardIsItsGrid)
{
    // Four steps up from this source file lead to the project root, whatever the working directory
    // is.
    const auto grid =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
        "presentation/graphics/art/title.txt";
    std::ifstream in(grid);
    ASSERT_TRUE(in) << grid;
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ';')
            rows.push_back(line);
    ASSERT_EQ(rows.size(), 200u);
    Canvas c;
    decode_title_picture(title_picture_data, title_picture_size, c.px);
    // The position of a character is its pixel value, so '.' is 0 and 'W' is 3.
    const std::string values = ".cmW";
    for (int y = 0; y < title_height; ++y)
        for (int x = 0; x < title_width; ++x)
            ASSERT_EQ(values[c.px[y][x]], rows[y][x])
                << "row " << y << " column " << x
                << ": rerun tools/encode_title.py after editing the grid";
}

TEST(Title_picture, RepeatRunAndBankPlaces)
{
    // 0x1B is 00 01 10 11, leftmost pixel first.
    std::vector<unsigned char> s = {0x83, 0x1B};  // three bytes of pixels 0 1 2 3
    repeat(s, 8000 - 3, 0x00);
    // Bank 1: 80 bytes of white, then one literal byte, then the rest clear.
    s.insert(s.end(), {0x80 | 80, 0xFF, 0x01, 0xE4});
    repeat(s, 8000 - 81, 0x00);

    Canvas c;
    ASSERT_EQ(decode_title_picture(s.data(), s.size(), c.px), s.size());
    EXPECT_EQ(c.unwritten(), 0);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(c.px[0][k], k % 4) << k;
    EXPECT_EQ(c.px[0][12], 0);
    EXPECT_EQ(c.px[1][0], 3);  // bank 1 byte 0: row 1
    EXPECT_EQ(c.px[1][319], 3);
    // Byte 80 of bank 1 is row 3, columns 0 to 3.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c.px[3][k], 3 - k);
    EXPECT_EQ(c.px[2][0], 0);
    EXPECT_EQ(c.px[3][4], 0);
}

TEST(Title_picture, RunsPastTheBankEndLoseTheirTail)
{
    for (bool literal : {false, true}) {
        std::vector<unsigned char> s;
        // Leaves 4 bytes free in the bank, so a run of 6 loses its last 2. In the literal case
        // those two must still be read past, or they would be taken for the next count.
        repeat(s, 7996, 0x55);
        if (literal)
            s.insert(s.end(), {6, 0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA});  // 2 past the end
        else
            s.insert(s.end(), {0x80 | 6, 0x55});
        fill_bank(s, 0xFF);
        Canvas c;
        ASSERT_EQ(decode_title_picture(s.data(), s.size(), c.px), s.size()) << literal;
        EXPECT_EQ(c.unwritten(), 0);
        EXPECT_EQ(c.px[198][319], 1) << literal;
        EXPECT_EQ(c.px[1][0], 3) << "the next run starts bank 1";
    }
}

TEST(Title_picture, CutStreamStopsAtItsEnd)
{
    std::vector<unsigned char> s;
    fill_bank(s, 0x00);
    fill_bank(s, 0x00);
    // The cut at half the stream leaves bank 0 whole and bank 1 missing, which still counts as a
    // failure.
    for (size_t cut : {size_t{0}, size_t{1}, s.size() / 2, s.size() - 1}) {
        Canvas c;
        EXPECT_EQ(decode_title_picture(s.data(), cut, c.px), 0u) << cut;
    }
    // Promises five literal bytes but holds two.
    const unsigned char literal_cut[] = {5, 1, 2};
    Canvas c;
    EXPECT_EQ(decode_title_picture(literal_cut, sizeof literal_cut, c.px), 0u);
}

}  // namespace

namespace {

TEST(Title_picture, CardFillsTheWholeScreen)
{
    Fake_screen fake;
    BITMAP* screen_like = create_bitmap(640, 480);
    clear_to_color(screen_like, 99);
    draw_title_picture(screen_like, 640, 480);
    Canvas c;
    decode_title_picture(title_picture_data, title_picture_size, c.px);
    const int colours[4] = {colour_black, colour_team1, colour_team2, colour_white};
    // 2 screen columns a pixel, 2.4 rows: sample the middle of each pixel.
    for (int y = 0; y < title_height; ++y)
        for (int x = 0; x < title_width; ++x)
            ASSERT_EQ(getpixel(screen_like, 2 * x + 1, (24 * y + 12) / 10), colours[c.px[y][x]])
                << x << "," << y;
    // Sampling the middles would miss gaps between pixels, so the whole bitmap is searched for the
    // colour it was cleared to.
    int untouched = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            untouched += getpixel(screen_like, x, y) == 99;
    EXPECT_EQ(untouched, 0);
    destroy_bitmap(screen_like);
}

}  // namespace
