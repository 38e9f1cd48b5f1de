/*
 * Calls the drawing primitives one at a time on a 640 by 480 buffer and checks which pixels
 * changed. Positions are given with rows counted upward, while the expected pixels are bitmap rows
 * counted downward. Many tests compare the full set of lit pixels or count the whole screen, so
 * stray drawing fails as well as missing drawing. Sprites are drawn both from the bitmap and from
 * its run-length form, with the same results expected.
 */
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "presentation/graphics/drawing.h"
#include "presentation/graphics/graphics.h"
#include "presentation/graphics/sprites.h"
#include "support/screen_fixture.h"

namespace {

using Fix = Screen_fixture;

// Every (column, bitmap row) of the buffer holding the value.
std::set<std::pair<int, int>> pixels_of(const Fix& fix, int value)
{
    std::set<std::pair<int, int>> found;
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x)
            if (fix.pixel(x, row) == value)
                found.insert({x, row});
    return found;
}

TEST(Drawing, LogicalScreenAndScales)
{
    // 480 / 200 is 2.4; the scale is a whole number, rounded down.
    Fix fix;
    EXPECT_EQ(320, logical_width);
    EXPECT_EQ(200, logical_height);
    EXPECT_EQ(2, horizontal_scale());
    EXPECT_EQ(2, vertical_scale());
}

TEST(Drawing, PixelRowsCountUpwardAndClip)
{
    struct Case {
        int x, y;
        std::set<std::pair<int, int>> lit;  // (column, bitmap row)
    };
    // Row y lands on bitmap row 479 - y, so 100 gives 379. A position one step outside draws
    // nothing and must not wrap to the opposite edge.
    const std::vector<Case> cases = {
        {0, 0, {{0, 479}}}, {639, 479, {{639, 0}}}, {5, 100, {{5, 379}}}, {-1, 0, {}}, {640, 0, {}},
        {0, -1, {}},        {0, 480, {}},
    };
    for (const Case& c : cases) {
        Fix fix;
        plot_pixel(c.x, c.y, Fix::WHITE);
        EXPECT_EQ(c.lit, pixels_of(fix, Fix::WHITE)) << c.x << "," << c.y;
        // Drawn over the white pixel, so the dot must replace what is there.
        plot_dot(c.x, c.y, Fix::GREEN);
        EXPECT_EQ(c.lit, pixels_of(fix, Fix::GREEN)) << "dot " << c.x << "," << c.y;
    }
}

// A 2x2 block of one logical pixel, its right column transparent at the top.
// The table's entries carry the picture as runs too: both ways draw the same.
class Sprite_drawing : public testing::Test {
protected:
    Fix fix;
    Sprite_entry entry{};
    void SetUp() override
    {
        entry.bitmap = create_bitmap_ex(8, 2, 2);
        clear_to_color(entry.bitmap, Fix::TEAM1);
        // Value 0 is the transparent one in an 8-bit bitmap.
        putpixel(entry.bitmap, 1, 0, 0);
    }
    void TearDown() override
    {
        // Frees the run-length copy, if there is one, before the bitmap goes.
        with_runs(false);
        destroy_bitmap(entry.bitmap);
    }
    void with_runs(bool runs)
    {
        // The old copy is freed first, so a test can switch back and forth. The new one is taken
        // from the bitmap as it is now; later changes to the bitmap would not reach it.
        if (entry.runs)
            destroy_rle_sprite(entry.runs);
        entry.runs = runs ? get_rle_sprite(entry.bitmap) : nullptr;
    }
};

TEST_F(Sprite_drawing, RowsAtBothEndsOffsetsAndClipping)
{
    struct Case {
        int x, y, x_offset, y_offset;
        std::set<std::pair<int, int>> lit;
    };
    // The image's top left pixel goes to column x + x_offset and row 478 - y + y_offset. For {4,
    // 0, 3, -2} that is column 7, row 476.
    const std::vector<Case> cases = {
        // The bottom logical row: top row on 478, the image fills 478 and 479.
        {0, 0, 0, 0, {{0, 478}, {0, 479}, {1, 479}}},
        // The top logical row of the world view (199): rows 80 and 81.
        {10, 398, 0, 0, {{10, 80}, {10, 81}, {11, 81}}},
        // The highest row that still fits: row 0.
        {10, 478, 0, 0, {{10, 0}, {10, 1}, {11, 1}}},
        {4, 0, 3, -2, {{7, 476}, {7, 477}, {8, 477}}},
        // Partly off each edge: only what lies inside is drawn.
        {-1, 0, 0, 0, {{0, 479}}},
        {639, 0, 0, 0, {{639, 478}, {639, 479}}},
        {0, 479, 0, 0, {{0, 0}, {1, 0}}},
        {0, -1, 0, 0, {{0, 479}}},
        {0, -2, 0, 0, {}},
        {-2, 0, 0, 0, {}},
    };
    for (bool runs : {false, true}) {
        with_runs(runs);
        for (const Case& c : cases) {
            clear_to_color(fix.buffer(), Fix::BLACK);
            entry.x_offset = c.x_offset;
            entry.y_offset = c.y_offset;
            put_sprite(c.x, c.y, &entry);
            EXPECT_EQ(c.lit, pixels_of(fix, Fix::TEAM1))
                << c.x << "," << c.y << (runs ? " runs" : "");
        }
    }
}

TEST_F(Sprite_drawing, TransparentPixelsKeepTheBackground)
{
    for (bool runs : {false, true}) {
        with_runs(runs);
        clear_to_color(fix.buffer(), Fix::WHITE);
        put_sprite(0, 0, &entry);
        EXPECT_EQ(Fix::WHITE, fix.pixel(1, 478)) << runs;
        EXPECT_EQ(Fix::TEAM1, fix.pixel(0, 478)) << runs;
    }
}

TEST_F(Sprite_drawing, NoImageDrawsNothing)
{
    put_sprite(0, 0, nullptr);
    // An entry that exists but holds neither a bitmap nor runs.
    Sprite_entry empty{};
    put_sprite(0, 0, &empty);
    EXPECT_EQ(0, fix.count_not(Fix::BLACK));
}

std::vector<int32_t> flat(std::initializer_list<int32_t> start, int32_t rest)
{
    std::vector<int32_t> heights(start);
    // 320 heights make one logical screen; those not given take the rest value.
    heights.resize(320, rest);
    return heights;
}

TEST(Ground_line, RunsAlongTheTopRowAndJoinsChangesOfHeight)
{
    Fix fix;
    const auto heights = flat({10, 10, 12, 9}, 9);
    draw_ground_line(heights.data(), 0);
    // A height h lies on row 480 - 2 x (h + 1): 10 gives 458, 12 gives 454, 9 gives 460. Each
    // height covers two pixel columns. Where it changes, the first of the two runs from the old
    // row to just short of the new one, as column 4 does from 458 up to 455.
    const std::vector<std::set<int>> expected = {
        {458}, {458}, {458}, {458}, {455, 456, 457, 458}, {454}, {454, 455, 456, 457, 458, 459},
        {460},
    };
    for (int x = 0; x < 8; ++x) {
        std::set<int> rows;
        for (int row = 0; row < 480; ++row)
            if (fix.pixel(x, row) == Fix::WHITE)
                rows.insert(row);
        EXPECT_EQ(expected[x], rows) << "column " << x;
    }
    // The flat rest runs one pixel per column to the right edge.
    EXPECT_EQ(Fix::WHITE, fix.pixel(639, 460));
    // One pixel per column, plus 3 more in the rise at column 4 and 5 more in the fall at column
    // 6.
    EXPECT_EQ(640 + 3 + 5, fix.count_not(Fix::BLACK));
}

TEST(Ground_line, GroundBelowTheViewIsClippedAway)
{
    Fix fix;
    const auto heights = flat({30, 5}, 5);
    draw_ground_line(heights.data(), 10);
    // Only the first column and the start of the fall lie on the screen.
    EXPECT_EQ(Fix::WHITE, fix.pixel(0, 480 - 42));
    // Height 5 lies below the view's bottom of 10, so the fall in column 2 leaves the screen at
    // its last row and the columns after it show nothing.
    EXPECT_EQ(Fix::WHITE, fix.pixel(2, 479));
    for (int x = 3; x < 640; ++x)
        ASSERT_EQ(Fix::BLACK, fix.pixel(x, 479)) << x;
}

TEST(Ground_line, NeverReadsMoreThanALogicalScreenOfHeights)
{
    // 700 wide still has scale 2, but only 320 columns of heights exist.
    Fix fix(700, 480);
    // Exactly 320 entries: reading one more would run past the vector's end.
    const auto heights = flat({}, 0);
    draw_ground_line(heights.data(), 0);
    EXPECT_EQ(Fix::WHITE, getpixel(fix.buffer(), 639, 478));
    EXPECT_EQ(Fix::BLACK, getpixel(fix.buffer(), 640, 478));
}

TEST(Ceiling_line, RowFollowsTheViewBottom)
{
    struct Case {
        int view_bottom, row;  // row -1: off the screen
    };
    // The row is 79 + 2 x view_bottom, so 200 still fits on the last row, 479, and 201 would need
    // 481.
    for (const Case& c :
         std::vector<Case>{{0, 79}, {150, 379}, {199, 477}, {200, 479}, {201, -1}, {400, -1}}) {
        Fix fix;
        draw_ceiling_line(c.view_bottom);
        if (c.row < 0) {
            EXPECT_EQ(0, fix.count_not(Fix::BLACK)) << c.view_bottom;
            continue;
        }
        // The line alternates black and green, and its black half cannot be seen on a black
        // buffer. It is drawn again on white, where all 640 pixels count.
        clear_to_color(fix.buffer(), Fix::WHITE);
        draw_ceiling_line(c.view_bottom);
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(x % 2 ? Fix::GREEN : Fix::BLACK, fix.pixel(x, c.row))
                << c.view_bottom << " x " << x;
        EXPECT_EQ(640, fix.count_not(Fix::WHITE)) << c.view_bottom;
    }
}

TEST(Text, OpaqueTextPaintsItsCellsBlackTransparentOnlyLetters)
{
    Fix fix;
    clear_to_color(fix.buffer(), Fix::GREEN);
    draw_text(8, 16, Fix::WHITE, false, "A");
    int black = 0, white = 0;
    for (int row = 16; row < 24; ++row)
        for (int x = 8; x < 16; ++x) {
            black += fix.pixel(x, row) == Fix::BLACK;
            white += fix.pixel(x, row) == Fix::WHITE;
        }
    // One character cell is 8 by 8, so the opaque letter and its background fill 64 pixels between
    // them; the check on green below shows that nothing outside the cell changed.
    EXPECT_EQ(64, black + white);
    EXPECT_GT(white, 0);
    EXPECT_EQ(64, 640 * 480 - pixels_of(fix, Fix::GREEN).size());

    clear_to_color(fix.buffer(), Fix::GREEN);
    draw_text(8, 16, Fix::WHITE, true, "A");
    // The same letter shape as before, now without a background.
    EXPECT_EQ(static_cast<std::size_t>(white), pixels_of(fix, Fix::WHITE).size());
    EXPECT_EQ(0u, pixels_of(fix, Fix::BLACK).size());
}

TEST(Text, ClipsAtTheEdges)
{
    Fix fix;
    draw_text(636, 476, Fix::WHITE, false, "WW");
    draw_text(-4, -4, Fix::WHITE, false, "WW");
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x)
            if (fix.pixel(x, row) == Fix::WHITE) {
                // Of the first text four columns and four rows remain. The second starts at -4, so
                // its two cells end at column 11 and row 3.
                ASSERT_TRUE((x >= 636 && row >= 476) || (x < 12 && row < 4)) << x << "," << row;
            }
}

// With no back buffer every drawing call does nothing at all: not even the
// screen (here the fixture's bitmap) is touched.
TEST(Drawing, WithoutABackBufferNothingIsDrawn)
{
    Fix fix;
    BITMAP* shown = fix.buffer();
    clear_to_color(shown, Fix::NEUTRAL);
    BITMAP* saved_screen = screen;
    // Makes the buffer the screen too, so a present_frame that copied anything would leave a mark
    // on it.
    screen = shown;
    back_buffer = nullptr;
    const auto heights = flat({}, 0);
    clear_back_buffer();
    plot_pixel(0, 0, Fix::WHITE);
    draw_text(0, 0, Fix::WHITE, false, "x");
    draw_ground_line(heights.data(), 0);
    draw_ceiling_line(0);
    present_frame();
    // Both globals go back before fix is destroyed, and before its pixels are counted.
    screen = saved_screen;
    back_buffer = shown;
    EXPECT_EQ(0, fix.count_not(Fix::NEUTRAL));
}

}  // namespace
